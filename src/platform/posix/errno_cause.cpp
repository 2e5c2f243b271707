/*
 * Turns the errno of a failed call into a Cause with one switch, and looks at the disk again only
 * for ENOENT, where the state of the parent folder decides between two answers. An errno not
 * listed becomes GeneralFailure.
 */
#include "platform/posix/errno_cause.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace tiercopy::platform::posix {

namespace {

bool isDirectory(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

Cause causeOf(int error, const std::string& parent) {
  switch (error) {
    case ENOENT: return isDirectory(parent) ? Cause::FileNotFound : Cause::PathNotFound;
    case ENOTDIR:
    case ELOOP: return Cause::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return Cause::AccessDenied;
    case EROFS: return Cause::WriteProtected;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return Cause::SharingViolation;
    case EMFILE:
    case ENFILE: return Cause::NoHandles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Cause::DiskFull;
    default: return Cause::GeneralFailure;
  }
}

// The root is a directory, so ENOENT comes out here as FileNotFound, with no folder needed from
// the caller.
Cause causeOf(int error) { return causeOf(error, "/"); }

bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace tiercopy::platform::posix
