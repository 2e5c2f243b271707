/*
 * Turns away whatever could change a file: such a call adds one line to refused_ and returns
 * AccessDenied without reaching host_.
 */
#include "check/view/read_only_files.hpp"

namespace tiercopy::check {

using platform::Cause;

platform::Result<platform::Opened> ReadOnlyFiles::open(const std::string& path, platform::Access access,
                                                       platform::Sharing sharing, platform::Disposition disposition) {
  // Access is tested first, so an open that both writes and creates is noted once, as one for
  // writing.
  if (access != platform::Access::Read) {
    refused_.push_back("open " + path + " for writing");
    return Cause::AccessDenied;
  }
  // Read access is not enough by itself: a disposition other than OpenExisting could still make a
  // file on the host.
  if (disposition != platform::Disposition::OpenExisting) {
    refused_.push_back("create " + path);
    return Cause::AccessDenied;
  }
  return host_.open(path, access, sharing, disposition);
}

platform::WriteOutcome ReadOnlyFiles::writeAt(platform::Handle, std::uint32_t, const std::uint8_t*, std::size_t) {
  // No handle of this view was opened for writing; refused all the same.
  refused_.push_back("write");
  return {0, Cause::AccessDenied};
}

platform::Result<void> ReadOnlyFiles::truncate(platform::Handle, std::uint32_t) {
  refused_.push_back("cut");
  return Cause::AccessDenied;
}

platform::Result<void> ReadOnlyFiles::remove(const std::string& path) {
  refused_.push_back("delete " + path);
  return Cause::AccessDenied;
}

}  // namespace tiercopy::check
