// DOS file services on a Windows host. Drive letters are the system's own,
// or the host directories that TIERCOPY_DRIVE_<letter> names; DOS names
// resolve by the rules of the name resolver, and system error codes become
// DOS causes.
#pragma once

#include <map>
#include <string>

#include "platform/platform.hpp"
#include "platform/win32/win32_names.hpp"

namespace tiercopy::platform::win32 {

class Win32Files : public Files {
 public:
  // Drive roots and the working directory are host paths in UTF-8. With no
  // drive given, the letters are the system's drives.
  Win32Files(std::map<char, std::string> drives, const std::string& workingDirectory)
      : names_(std::move(drives), workingDirectory) {}

  static std::map<char, std::string> drivesFromEnvironment() { return Win32Names::drivesFromEnvironment(); }
  Win32Names& names() { return names_; }
  // Reads through a link reach a file on no drive too (for a tool that sees the node as DOSBox does).
  void letLinksLeaveTheDrives() { linksLeaveTheDrives_ = true; }

  std::optional<char> currentDrive() override { return names_.drives().currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return names_.drives().currentDirectory(drive); }
  bool sharingAvailable() override { return true; }

  Result<Opened> open(const std::string& path, Access access, Sharing sharing,
                      Disposition disposition) override;
  Result<void> close(Handle handle) override;
  Result<std::size_t> readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                             bool respectLocks) override;
  WriteOutcome writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                       std::size_t count) override;
  Result<void> truncate(Handle handle, std::uint32_t length) override;
  Result<std::uint32_t> size(Handle handle) override;
  Result<void> remove(const std::string& path) override;
  Result<std::vector<std::string>> findFiles(const std::string& directory, const std::string& pattern) override;

 private:
  // Opens what resolve found, or creates it when it found nothing; writes:
  // the open may write what it reaches. Replace opens a file that is the
  // name's alone in place, and deletes one with other names first.
  Result<Opened> openHost(const Win32Names::Resolved& target, Access access, bool writes, bool replace);
  // True when the file at the name is its alone; false when it had other
  // names and is deleted now, to be made afresh.
  Result<bool> aloneOrRemoved(const std::string& directory, const std::string& name);
  // Whether an open handle reached its file through a link at the name.
  bool reachedThroughLink(void* file, const std::string& directory, const std::string& name);
  // Whether an open handle's file lies on a mapped drive.
  bool onMappedDrive(void* file);
  // The same for a host folder, asked once.
  const std::string& finalDirectory(const std::string& directory);

  std::map<std::string, std::string> finalDirectories_;

  Win32Names names_;
  bool linksLeaveTheDrives_ = false;
};

}  // namespace tiercopy::platform::win32
