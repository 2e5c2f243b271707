/*
 * Maps platform causes to error numbers in two steps: hardware faults have numbers of their own,
 * and what remains is either a conflict or a plain access error. An empty result from the first
 * step is what lets the second decide.
 */
#include "fileio/failures/cause_numbers.hpp"

#include "fileio/failures/failure.hpp"

namespace tiercopy::fileio {

using platform::Cause;

std::optional<std::uint16_t> systemFaultNumber(Cause cause) {
  switch (cause) {
    case Cause::WriteProtected: return errors::PermissionDenied;
    case Cause::UnknownUnit: return errors::DeviceUnavailable;
    case Cause::WriteFault: return errors::DeviceFault;
    case Cause::DriveNotReady: return errors::DiskNotReady;
    case Cause::UnknownMedia: return errors::DiskMediaError;
    case Cause::GeneralFailure: return errors::DeviceIoError;
    default: return std::nullopt;
  }
}

bool isAccessRefusal(Cause cause) {
  return cause == Cause::AccessDenied || cause == Cause::SharingViolation ||
         cause == Cause::LockViolation;
}

std::uint16_t conflictOrAccessNumber(Cause cause) {
  if (auto fault = systemFaultNumber(cause)) return *fault;
  if (cause == Cause::SharingViolation || cause == Cause::LockViolation) {
    return errors::PermissionDenied;
  }
  // Causes with no case of their own land here too, DiskFull and NoHandles among them.
  return errors::PathFileAccessError;
}

}  // namespace tiercopy::fileio
