/*
 * Folds the many Windows error codes into the fewer causes the program knows, in one switch
 * without state. Several codes may share a cause, and a code without a case becomes
 * GeneralFailure, so a caller gets a cause for whatever the system reports.
 */
#include "platform/win32/system_error_cause.hpp"

#include <windows.h>

namespace tiercopy::platform::win32 {

Cause causeOfSystemError(std::uint32_t error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return Cause::FileNotFound;
    // A malformed name, a bad drive and an absent network share all count as a path not found.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return Cause::PathNotFound;
    case ERROR_ACCESS_DENIED: return Cause::AccessDenied;
    case ERROR_SHARING_VIOLATION: return Cause::SharingViolation;
    case ERROR_LOCK_VIOLATION: return Cause::LockViolation;
    case ERROR_TOO_MANY_OPEN_FILES: return Cause::NoHandles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Cause::DiskFull;
    case ERROR_WRITE_PROTECT: return Cause::WriteProtected;
    case ERROR_NOT_READY: return Cause::DriveNotReady;
    case ERROR_BAD_UNIT: return Cause::UnknownUnit;
    case ERROR_WRITE_FAULT: return Cause::WriteFault;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND: return Cause::UnknownMedia;
    default: return Cause::GeneralFailure;
  }
}

}  // namespace tiercopy::platform::win32
