// The node's files as TIERCOPY.EXE sees them in DOSBox, over the host's own
// view: DOSBox shows a host name that is no eight-and-three name only by a
// short name of its own (MEMBER~1), so a run does not find it under the
// shape the host program gives it; DOSBox takes no notice of the host's
// record locks; it follows a link wherever it leads, for reading, writing
// and deleting, and does not show one that leads nowhere; a file it may not
// read it reports as missing; and DOSBox run by
// root writes files that have no write permission, so nothing is read-only
// to it.
#pragma once

#include "check/view/inspectable_files.hpp"

namespace tiercopy::check {

class DosBoxFiles : public InspectableFilesOver {
 public:
  explicit DosBoxFiles(InspectableFiles& host) : InspectableFilesOver(host) {}

  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override;
  // DOSBox takes no notice of the host's record locks.
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool) override {
    return below_.readAt(handle, offset, buffer, count, false);
  }
  platform::Result<void> remove(const std::string& path) override;
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override;
  platform::Result<platform::FileFacts> describe(const std::string& path) override;

 private:
  // What DOSBox meets at a DOS path that the host reaches only through a long name's shape.
  std::optional<platform::Cause> unseen(const std::string& path);
  // A link there leads to nothing, or round in a circle: DOSBox does not show the name.
  bool leadsNowhere(const std::string& path);
};

}  // namespace tiercopy::check
