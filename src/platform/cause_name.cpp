/*
 * Gives each cause a short lower-case phrase for use in messages. The texts are string literals,
 * so they last for the whole run and the caller frees nothing.
 */
#include "platform/platform.hpp"

namespace tiercopy::platform {

const char* causeName(Cause cause) {
  switch (cause) {
    case Cause::FileNotFound: return "file not found";
    case Cause::PathNotFound: return "path not found";
    case Cause::AccessDenied: return "access denied";
    case Cause::SharingViolation: return "sharing violation";
    case Cause::LockViolation: return "lock violation";
    case Cause::NoHandles: return "no handles left";
    case Cause::DirectoryFull: return "directory full";
    case Cause::DiskFull: return "disk full";
    case Cause::WriteProtected: return "write protected";
    case Cause::DriveNotReady: return "drive not ready";
    case Cause::UnknownMedia: return "unknown media";
    case Cause::UnknownUnit: return "unknown unit";
    case Cause::WriteFault: return "write fault";
    case Cause::GeneralFailure: return "general failure";
  }
  // Reached only by a value outside the listed causes; with no default above, a compiler can warn
  // when a new cause lacks its text.
  return "unknown";
}

}  // namespace tiercopy::platform
