#include "runtime/failures/refusal_numbers.hpp"

#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

using platform::Cause;
using namespace errors;

namespace {

// One cause and the number it gives in each of the four channel modes.
struct OpenRow {
  Cause cause;
  std::uint16_t input, output, append, record;
};

// A create refused for want of a directory entry is 67 in every mode that
// creates; sharing and lock conflicts are 70, other refusals 75.
constexpr OpenRow kOpenRows[] = {
    {Cause::FileNotFound,     FileNotFound,        FileNotFound,        FileNotFound,  FileNotFound},
    {Cause::PathNotFound,     PathNotFound,        PathNotFound,        PathNotFound,  PathNotFound},
    {Cause::AccessDenied,     PathFileAccessError, PathFileAccessError, kAskWriteOnly, PathFileAccessError},
    {Cause::SharingViolation, PermissionDenied,    PermissionDenied,    kAskWriteOnly, PermissionDenied},
    {Cause::LockViolation,    PermissionDenied,    PermissionDenied,    kAskWriteOnly, PermissionDenied},
    {Cause::DirectoryFull,    FileNotFound,        TooManyFiles,        TooManyFiles,  TooManyFiles},
};
// Any other refusal of an open or a create, no free handle among them.
constexpr OpenRow kOpenOther = {Cause::GeneralFailure, FileNotFound, TooManyFiles, PathFileAccessError,
                                PathFileAccessError};

// The return after the switch serves a mode value outside the enumerators.
std::uint16_t column(const OpenRow& row, ChannelMode mode) {
  switch (mode) {
    case ChannelMode::Input: return row.input;
    case ChannelMode::Output: return row.output;
    case ChannelMode::Append: return row.append;
    case ChannelMode::Record: return row.record;
  }
  return row.record;
}

bool isConflict(Cause cause) { return cause == Cause::SharingViolation || cause == Cause::LockViolation; }

bool isRefusal(Cause cause) { return cause == Cause::AccessDenied || isConflict(cause); }

}  // namespace

// The 0 for other causes is what lets refusalNumber go on to its own rules, so no fault may be
// given the number 0.
std::uint16_t systemFaultNumber(Cause cause) {
  switch (cause) {
    case Cause::WriteProtected: return PermissionDenied;
    case Cause::UnknownUnit: return DeviceUnavailable;
    case Cause::WriteFault: return DeviceFault;
    case Cause::DriveNotReady: return DiskNotReady;
    case Cause::UnknownMedia: return DiskMediaError;
    case Cause::GeneralFailure: return DeviceIoError;
    default: return 0;
  }
}

std::uint16_t refusalNumber(FileOperation operation, ChannelMode mode, Cause cause) {
  // A size is taken by positioning, which meets no disk: whatever refuses it is 63.
  if (operation == FileOperation::Size) return BadRecordNumber;
  if (auto fault = systemFaultNumber(cause)) return fault;
  switch (operation) {
    case FileOperation::Open:
      for (const auto& row : kOpenRows) {
        if (row.cause == cause) return column(row, mode);
      }
      return column(kOpenOther, mode);
    case FileOperation::Close:
      // A host that learns only at the close that its disk kept less.
      if (cause == Cause::DiskFull) return DiskFull;
      return isConflict(cause) ? PermissionDenied : PathFileAccessError;
    case FileOperation::Read:
    case FileOperation::Write: return isConflict(cause) ? PermissionDenied : PathFileAccessError;
    case FileOperation::Size: break;
    case FileOperation::Remove: return isRefusal(cause) ? PathFileAccessError : FileNotFound;
    case FileOperation::Search: return FileNotFound;
  }
  return DeviceIoError;
}

// The cause is looked at only when access was refused. Asking as a Read keeps kAskWriteOnly from
// coming back a second time: access denied gives 75, a sharing violation 70.
std::uint16_t writeOnlyAnswerNumber(bool granted, Cause cause) {
  if (granted) return PathFileAccessError;
  return refusalNumber(FileOperation::Read, ChannelMode::Append, cause);
}

}  // namespace tiercopy::runtime
