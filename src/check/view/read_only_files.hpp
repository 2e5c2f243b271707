// The host's files as the check may use them: every read passes through,
// every open with write access or create, write, cut and delete is refused
// as access denied and noted, so nothing below this view can change.
#pragma once

#include <string>
#include <vector>

#include "check/view/inspectable_files.hpp"

namespace tiercopy::check {

class ReadOnlyFiles : public InspectableFiles {
 public:
  ReadOnlyFiles(platform::Files& host, platform::FileInspector& facts) : host_(host), facts_(facts) {}

  // What was refused, one line each ("open C:\NODE\OLDFILE.$$$ for writing").
  const std::vector<std::string>& refused() const { return refused_; }

  std::optional<char> currentDrive() override { return host_.currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return host_.currentDirectory(drive); }
  bool sharingAvailable() override { return host_.sharingAvailable(); }
  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override;
  platform::Result<void> close(platform::Handle handle) override { return host_.close(handle); }
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) override {
    return host_.readAt(handle, offset, buffer, count, respectLocks);
  }
  platform::WriteOutcome writeAt(platform::Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) override;
  platform::Result<void> truncate(platform::Handle handle, std::uint32_t length) override;
  platform::Result<std::uint32_t> size(platform::Handle handle) override { return host_.size(handle); }
  platform::Result<void> remove(const std::string& path) override;
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override {
    return host_.findFiles(directory, pattern);
  }
  platform::Result<platform::FileFacts> describe(const std::string& path) override { return facts_.describe(path); }
  platform::Result<platform::FileFacts> describeHost(const std::string& hostPath) override {
    return facts_.describeHost(hostPath);
  }
  platform::Result<std::vector<std::string>> listHost(const std::string& hostDirectory) override {
    return facts_.listHost(hostDirectory);
  }

 private:
  platform::Files& host_;
  platform::FileInspector& facts_;
  std::vector<std::string> refused_;
};

}  // namespace tiercopy::check
