#include "platform/dos/dos_error_cause.hpp"

namespace tiercopy::platform::dos {

std::uint16_t extendedError() {
  std::uint32_t code = 0;
  // The call changes CX, DX, SI, DI, BP, DS and ES.
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\t"
      "movb $0x59, %%ah\n\txorw %%bx, %%bx\n\tint $0x21\n\t"
      "popl %%ebp\n\tpopw %%es\n\tpopw %%ds"
      : "=a"(code)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
  return static_cast<std::uint16_t>(code & 0xFFFF);
}

Cause causeOfError(std::uint16_t code) {
  switch (code) {
    case 2:    // file not found
    case 18:   // no more files
      return Cause::FileNotFound;
    case 3:    // path not found
    case 15:   // invalid drive
      return Cause::PathNotFound;
    case 4: return Cause::NoHandles;
    case 5:    // access denied
    case 16:   // the current directory
    case 80:   // the file exists
      return Cause::AccessDenied;
    case 19: return Cause::WriteProtected;
    case 20: return Cause::UnknownUnit;
    case 21: return Cause::DriveNotReady;
    case 23:   // data error (CRC)
    case 26:   // unknown media type
    case 27:   // sector not found
      return Cause::UnknownMedia;
    case 29: return Cause::WriteFault;
    case 32: return Cause::SharingViolation;
    case 33: return Cause::LockViolation;
    case 39: return Cause::DiskFull;
    case 82: return Cause::DirectoryFull;  // cannot make a directory entry
    default: return Cause::GeneralFailure;
  }
}

}  // namespace tiercopy::platform::dos
