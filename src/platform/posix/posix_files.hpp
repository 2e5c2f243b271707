// DOS file services on a POSIX host. Drive letters map to host directories
// (TIERCOPY_DRIVE_<letter>; C: is / when none is set), DOS names resolve
// component by component, and errno becomes a DOS cause.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

struct stat;

namespace tiercopy::platform::posix {

class PosixFiles : public Files {
 public:
  // A working directory from getcwd() is canonical already; any other is
  // made canonical first.
  PosixFiles(std::map<char, std::string> drives, std::string workingDirectory, bool canonical = false);

  // Drive roots named by TIERCOPY_DRIVE_A to TIERCOPY_DRIVE_Z in the environment.
  static std::map<char, std::string> drivesFromEnvironment();

  std::optional<char> currentDrive() override;
  std::optional<std::string> currentDirectory(char drive) override;
  bool sharingAvailable() override { return true; }

  Result<Opened> open(const std::string& path, Access access, Sharing sharing,
                      Disposition disposition) override;
  std::optional<Cause> close(Handle handle) override;
  Result<std::size_t> readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                             bool respectLocks) override;
  WriteOutcome writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                       std::size_t count) override;
  std::optional<Cause> truncate(Handle handle, std::uint32_t length) override;
  Result<std::uint32_t> size(Handle handle) override;
  std::optional<Cause> remove(const std::string& path) override;
  Result<std::vector<std::string>> findFiles(const std::string& directory, const std::string& pattern) override;
  Result<FileFacts> describe(const std::string& path) override;

 private:
  // Where a normalised name lies on the host. Checked: by the rules, every
  // component looked up; otherwise the exact spelling below the directories
  // already found, which wins whenever it exists and is tried first.
  struct Target {
    std::string host;
    std::size_t parentEnd = 0;  // host[0, parentEnd) is the host directory that holds it
    bool checked = false;
    std::string parent() const { return parentEnd == 0 ? std::string("/") : host.substr(0, parentEnd); }
  };
  Result<Target> locate(const std::string& path);
  Result<Target> resolve(const std::string& path);
  // The entry a name reaches, as lstat() sees it: the exact spelling, else
  // the one the rules find (target becomes it). False when there is none.
  Result<bool> statEntry(const std::string& path, Target& target, struct stat& info);

  // The host directory of a DOS directory ("C:" or "C:\TMP\X"), each
  // component found once per run.
  Result<const std::string*> hostDirectory(std::string_view directory);
  Result<std::string> childDirectory(const std::string& parent, std::string_view dosPrefix,
                                     std::string_view component);
  // The length of the longest prefix of a DOS directory already found, and
  // its host directory (none for the drive alone).
  std::pair<std::size_t, const std::string*> knownPrefix(std::string_view directory);

  struct Entry {
    std::string name;
    unsigned char type;
  };
  // The host entry of a directory that a DOS component names: the exact host
  // name first, else the first in byte order whose DOS form equals it;
  // nothing when there is none, a cause when the directory cannot be read.
  Result<std::optional<Entry>> findEntry(const std::string& directory, std::string_view component);

  const std::optional<std::string>& driveRoot(char drive);

  // One component of the working directory below its drive's root.
  struct WorkingLink {
    std::string dos;   // "C:\TMP"
    std::string host;  // "/tmp"
    bool spelledAsDos;  // the host name is its own DOS form
  };
  // Nothing when the working directory lies on no drive or a component has no DOS form.
  const std::optional<std::vector<WorkingLink>>& workingLinks();
  // The working directory's own host directory for a DOS prefix of it, when
  // that is the exact entry (its host name is its DOS form) of the parent found.
  const std::string* workingSpelling(const std::string& parent, std::string_view dosPrefix);

  std::map<char, std::string> drives_;
  std::string workingDirectory_;
  // Taken once: a run is short, and these are asked for at every name.
  std::map<char, std::optional<std::string>> roots_;
  std::optional<std::optional<char>> currentDrive_;
  std::optional<std::optional<std::vector<WorkingLink>>> workingLinks_;
  // Directories already found, by DOS prefix ("C:\TMP"): the program never
  // creates or removes directories, so each is looked up once per run.
  std::map<std::string, std::string, std::less<>> directories_;
  // What the search of a name with one spelling saw of its file, for the
  // delete that follows it at once: no host call between them.
  struct Found {
    std::string host;
    bool readOnly;
  };
  std::optional<Found> found_;
};

}  // namespace tiercopy::platform::posix
