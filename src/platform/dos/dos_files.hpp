// DOS file services through INT 21h: names and drives are DOS's own, share
// modes, record locks and the read-only attribute are enforced by DOS, and
// each refusal is DOS's extended error turned into a cause.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform::dos {

class DosFiles : public Files {
 public:
  std::optional<char> currentDrive() override;
  std::optional<std::string> currentDirectory(char drive) override;
  // Share modes came with DOS 3.0.
  bool sharingAvailable() override;
  Result<Opened> open(const std::string& path, Access access, Sharing sharing, Disposition disposition) override;
  Result<void> close(Handle handle) override;
  Result<std::size_t> readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                             bool respectLocks) override;
  WriteOutcome writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) override;
  Result<void> truncate(Handle handle, std::uint32_t length) override;
  Result<std::uint32_t> size(Handle handle) override;
  Result<void> remove(const std::string& path) override;
  Result<std::vector<std::string>> findFiles(const std::string& directory, const std::string& pattern) override;

 private:
  // A file opened to be written, and the length it should have: DOSBox takes
  // a write that its host's disk refused as if it were done, so a close
  // compares that length with the one the directory shows.
  // The program writes at most two files at once: a third goes unchecked.
  struct Written {
    Handle handle = -1;
    std::string path;
    std::uint32_t length = 0;
    bool changed = false;
  };
  Written* writtenFile(Handle handle);

  std::optional<std::uint8_t> majorVersion_;
  Written written_[3];
};

}  // namespace tiercopy::platform::dos
