// The files of a predicted run, whose own memory is the check's: what the
// in-memory disk keeps of a file is no part of TIERCOPY.EXE's heap.
#pragma once

#include "check/view/dos_heap.hpp"
#include "platform/platform.hpp"

namespace tiercopy::check {

// Forwards file calls to another Files object while an OutsideDosHeap guard is alive, so what the
// lower layer allocates on the way is kept apart from the program's own heap. The guard is a local
// of the forwarding method and lasts until the result is built. The search for names goes further:
// it copies its result after the guard has ended, because the caller keeps those strings.
class FilesOutsideDosHeap : public platform::Files {
 public:
  explicit FilesOutsideDosHeap(platform::Files& below) : below_(below) {}

  std::optional<char> currentDrive() override {
    // The guard needs a name: an unnamed temporary would end at its own semicolon, before the call
    // below runs.
    const OutsideDosHeap outside;
    return below_.currentDrive();
  }
  std::optional<std::string> currentDirectory(char drive) override {
    const OutsideDosHeap outside;
    return below_.currentDirectory(drive);
  }
  // This is the one call passed down without the guard.
  bool sharingAvailable() override { return below_.sharingAvailable(); }
  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override {
    const OutsideDosHeap outside;
    return below_.open(path, access, sharing, disposition);
  }
  platform::Result<void> close(platform::Handle handle) override {
    const OutsideDosHeap outside;
    return below_.close(handle);
  }
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) override {
    const OutsideDosHeap outside;
    return below_.readAt(handle, offset, buffer, count, respectLocks);
  }
  platform::WriteOutcome writeAt(platform::Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) override {
    const OutsideDosHeap outside;
    return below_.writeAt(handle, offset, bytes, count);
  }
  platform::Result<void> truncate(platform::Handle handle, std::uint32_t length) override {
    const OutsideDosHeap outside;
    return below_.truncate(handle, length);
  }
  platform::Result<std::uint32_t> size(platform::Handle handle) override {
    const OutsideDosHeap outside;
    return below_.size(handle);
  }
  platform::Result<void> remove(const std::string& path) override {
    const OutsideDosHeap outside;
    return below_.remove(path);
  }
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override {
    // The names found are the program's to keep: copied once back in its heap.
    std::vector<std::string> kept;
    {
      // The inner block ends the guard before the final copy; found is declared after it and so is
      // destroyed while it still holds.
      const OutsideDosHeap outside;
      auto found = below_.findFiles(directory, pattern);
      if (!found.ok()) return found.cause();
      kept = std::move(found.value());
    }
    // A move into kept takes over storage obtained under the guard, so returning kept itself would
    // hand that storage on. Building from iterators allocates the vector and its strings anew.
    return std::vector<std::string>(kept.begin(), kept.end());
  }

 private:
  // Held by reference and not owned: the files below must outlive this object.
  platform::Files& below_;
};

}  // namespace tiercopy::check
