// DOS file services on a POSIX host. Drive letters map to host directories
// (TIERCOPY_DRIVE_<letter>; C: is / when none is set), DOS names resolve by
// the rules of the name resolver, and errno becomes a DOS cause.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/posix/posix_names.hpp"

namespace tiercopy::platform::posix {

class PosixFiles : public Files {
 public:
  PosixFiles(std::map<char, std::string> drives, const std::string& workingDirectory, bool canonical = false)
      : names_(std::move(drives), workingDirectory, canonical) {}

  static std::map<char, std::string> drivesFromEnvironment() { return PosixNames::drivesFromEnvironment(); }
  PosixNames& names() { return names_; }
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
  // The checks of every open: a regular file, and one that may be written
  // when asked so; the descriptor is closed when they fail.
  static Result<Opened> checkedOpen(int fd, Access access);
  // Deletes the file a fresh output names and creates it exclusively.
  Result<Opened> replaceFile(const PosixNames::Target& target, int flags);
  // An open that met a link at the last component: no write and no create
  // goes through it; a read follows it to a file on a mapped drive only.
  Result<Opened> reachThroughLink(const PosixNames::Target& target, int flags, Access access, Sharing sharing,
                                  bool create);

  PosixNames names_;
  bool linksLeaveTheDrives_ = false;
  // What the search of a name with one spelling saw of its one file, for
  // the delete that follows it. The program never changes a file's kind or
  // its write permission, so this holds until the next delete takes it.
  struct Found {
    std::string host;
    bool readOnly;
  };
  std::optional<Found> found_;
};

}  // namespace tiercopy::platform::posix
