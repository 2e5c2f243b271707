// What the check reads a node through: the host's file services and the
// facts of the files they reach, in one view.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::check {

// Joins the file services and the host's file facts in one abstract type, and supplies a base from
// which views can be stacked. The base hands each call to the view below it, so a derived view
// states only where it differs. Control runs downwards: a lower view calls its own methods and
// does not come back to the overrides above it.
class InspectableFiles : public platform::Files, public platform::FileInspector {};

// A view over another that passes every call down; a view that changes a
// few of them overrides those alone.
class InspectableFilesOver : public InspectableFiles {
 public:
  // The view below is borrowed, so it must outlive this one.
  explicit InspectableFilesOver(InspectableFiles& below) : below_(below) {}

  std::optional<char> currentDrive() override { return below_.currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return below_.currentDirectory(drive); }
  bool sharingAvailable() override { return below_.sharingAvailable(); }
  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override {
    return below_.open(path, access, sharing, disposition);
  }
  platform::Result<void> close(platform::Handle handle) override { return below_.close(handle); }
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) override {
    // The lock flag travels down unchanged; DosBoxFiles overrides this call to pass false instead.
    return below_.readAt(handle, offset, buffer, count, respectLocks);
  }
  platform::WriteOutcome writeAt(platform::Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) override {
    return below_.writeAt(handle, offset, bytes, count);
  }
  platform::Result<void> truncate(platform::Handle handle, std::uint32_t length) override {
    return below_.truncate(handle, length);
  }
  platform::Result<std::uint32_t> size(platform::Handle handle) override { return below_.size(handle); }
  platform::Result<void> remove(const std::string& path) override { return below_.remove(path); }
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override {
    // Searching and describing go down separately, so a view that hides a name has to override
    // both, as DosBoxFiles does.
    return below_.findFiles(directory, pattern);
  }
  platform::Result<platform::FileFacts> describe(const std::string& path) override { return below_.describe(path); }
  platform::Result<platform::FileFacts> describeHost(const std::string& hostPath) override {
    // Host paths have their own calls: a view that changes describe alone still shows the host's
    // plain facts here.
    return below_.describeHost(hostPath);
  }
  platform::Result<std::vector<std::string>> listHost(const std::string& hostDirectory) override {
    return below_.listHost(hostDirectory);
  }

 protected:
  // Derived views ask this object, not themselves: a describe override that called describe again
  // would never end.
  InspectableFiles& below_;
};

}  // namespace tiercopy::check
