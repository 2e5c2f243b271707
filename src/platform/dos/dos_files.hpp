// DOS file services through INT 21h: names and drives are DOS's own, share
// modes, record locks and the read-only attribute are enforced by DOS, and
// each refusal is DOS's extended error turned into a cause.
#pragma once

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
  std::optional<std::uint8_t> majorVersion_;
};

}  // namespace tiercopy::platform::dos
