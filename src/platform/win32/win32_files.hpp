// DOS file services on a Windows host. Drive letters are the system's own,
// or the host directories that TIERCOPY_DRIVE_<letter> names; DOS names
// resolve component by component with DOS forms shaped here (never the
// system's short names), and system error codes become DOS causes.
#pragma once

#include <map>
#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform::win32 {

class Win32Files : public Files {
 public:
  // Drive roots and the working directory are host paths in UTF-8. With no
  // drive given, the letters are the system's drives.
  Win32Files(std::map<char, std::string> drives, const std::string& workingDirectory);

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

 private:
  struct Resolved {
    std::wstring directory;  // full host path, without the \\?\ form
    std::wstring name;       // the host entry of the last component, or the component itself
    std::string component;   // the last DOS component ("" for a directory)
    bool exists = false;     // whether the last component names an entry
    std::wstring path() const;
  };
  // Where a normalised DOS name lies on the host; the last component need not exist.
  Result<Resolved> resolve(const std::string& path);
  // Opens what resolve found, or creates it when it found nothing.
  Result<Opened> openHost(const Resolved& target, Access access);
  const std::optional<std::wstring>& driveRoot(char drive);
  // The DOS form of a host path below a drive root ("" for the root).
  std::optional<std::string> dosDirectory(const std::wstring& root, const std::wstring& path);

  // The host entry of a directory that a DOS component names: the entry
  // whose name equals it (case does not count) first, else the first in
  // code-unit order whose DOS form equals it; nothing when there is none, a
  // cause when the directory cannot be read.
  Result<std::optional<std::wstring>> findEntry(const std::wstring& directory, const std::string& component);

  std::map<char, std::wstring> drives_;
  std::wstring workingDirectory_;
  std::map<char, std::optional<std::wstring>> roots_;
  std::optional<std::optional<char>> currentDrive_;
  std::map<char, std::optional<std::string>> currentDirectories_;
  // Directories already found, by DOS prefix: the program never creates or
  // removes directories.
  std::map<std::string, std::wstring, std::less<>> directories_;
};

}  // namespace tiercopy::platform::win32
