// DOS file services on a POSIX host. Drive letters map to host directories
// (TIERCOPY_DRIVE_<letter>; C: is / when none is set), DOS names resolve
// component by component, and errno becomes a DOS cause.
#pragma once

#include <map>
#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform::posix {

class PosixFiles : public Files {
 public:
  PosixFiles(std::map<char, std::string> drives, std::string workingDirectory);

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
  struct Resolved {
    std::string hostPath;
    std::string parent;  // host directory that holds the last component
  };
  // The host path of a normalised DOS name; the last component need not exist.
  Result<Resolved> resolve(const std::string& path);
  const std::optional<std::string>& driveRoot(char drive);

  // The host entry of a directory that a DOS component names: the exact host
  // name first, else the first in byte order whose DOS form equals it;
  // nothing when there is none, a cause when the directory cannot be read.
  Result<std::optional<std::string>> findEntry(const std::string& directory, const std::string& component);

  std::map<char, std::string> drives_;
  std::string workingDirectory_;
  // Taken once: a run is short, and these are asked for at every name.
  std::map<char, std::optional<std::string>> roots_;
  std::optional<std::optional<char>> currentDrive_;
  std::map<char, std::optional<std::string>> currentDirectories_;
  // Directories already found, by DOS prefix ("C:\TMP"): the program never
  // creates or removes directories, so a large directory is scanned once.
  std::map<std::string, std::string, std::less<>> directories_;
};

}  // namespace tiercopy::platform::posix
