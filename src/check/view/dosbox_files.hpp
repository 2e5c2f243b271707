// The node's files as TIERCOPY.EXE sees them in DOSBox, over the host's own
// view: DOSBox shows a host name that is no eight-and-three name only by a
// short name of its own (MEMBER~1), so a run does not find it under the
// shape the host program gives it; DOSBox takes no notice of the host's
// record locks; and DOSBox run by root writes files that have no write
// permission, so nothing is read-only to it.
#pragma once

#include "check/view/inspectable_files.hpp"

namespace tiercopy::check {

class DosBoxFiles : public InspectableFiles {
 public:
  explicit DosBoxFiles(InspectableFiles& host) : host_(host) {}

  std::optional<char> currentDrive() override { return host_.currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return host_.currentDirectory(drive); }
  bool sharingAvailable() override { return host_.sharingAvailable(); }
  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override;
  platform::Result<void> close(platform::Handle handle) override { return host_.close(handle); }
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool) override {
    return host_.readAt(handle, offset, buffer, count, false);
  }
  platform::WriteOutcome writeAt(platform::Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) override {
    return host_.writeAt(handle, offset, bytes, count);
  }
  platform::Result<void> truncate(platform::Handle handle, std::uint32_t length) override {
    return host_.truncate(handle, length);
  }
  platform::Result<std::uint32_t> size(platform::Handle handle) override { return host_.size(handle); }
  platform::Result<void> remove(const std::string& path) override;
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override;
  platform::Result<platform::FileFacts> describe(const std::string& path) override;

 private:
  // What DOSBox meets at a DOS path that the host reaches only through a long name's shape.
  std::optional<platform::Cause> unseen(const std::string& path);
  InspectableFiles& host_;
};

}  // namespace tiercopy::check
