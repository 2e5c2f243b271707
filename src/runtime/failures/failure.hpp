// Raising a failure: every failing operation throws its error number with
// the place that raised it. Stages never catch it; the run sequence does.
#pragma once

#include <cstdint>
#include <exception>

namespace tiercopy::runtime {

namespace errors {
inline constexpr std::uint16_t IllegalFunctionCall = 5;
inline constexpr std::uint16_t Overflow = 6;
inline constexpr std::uint16_t OutOfMemory = 7;
inline constexpr std::uint16_t SubscriptOutOfRange = 9;
inline constexpr std::uint16_t TypeMismatch = 13;
inline constexpr std::uint16_t OutOfStringSpace = 14;
inline constexpr std::uint16_t InternalError = 51;
inline constexpr std::uint16_t StringFormulaTooComplex = 16;
inline constexpr std::uint16_t DeviceTimeout = 24;
inline constexpr std::uint16_t DeviceFault = 25;
inline constexpr std::uint16_t OutOfPaper = 27;
inline constexpr std::uint16_t BadFileNameOrNumber = 52;
inline constexpr std::uint16_t FileNotFound = 53;
inline constexpr std::uint16_t BadFileMode = 54;
inline constexpr std::uint16_t FileAlreadyOpen = 55;
inline constexpr std::uint16_t DeviceIoError = 57;
inline constexpr std::uint16_t BadRecordLength = 59;
inline constexpr std::uint16_t DiskFull = 61;
inline constexpr std::uint16_t InputPastEnd = 62;
inline constexpr std::uint16_t BadRecordNumber = 63;
inline constexpr std::uint16_t BadFileName = 64;
inline constexpr std::uint16_t TooManyFiles = 67;
inline constexpr std::uint16_t DeviceUnavailable = 68;
inline constexpr std::uint16_t PermissionDenied = 70;
inline constexpr std::uint16_t DiskNotReady = 71;
inline constexpr std::uint16_t DiskMediaError = 72;
inline constexpr std::uint16_t AdvancedFeatureUnavailable = 73;
inline constexpr std::uint16_t PathFileAccessError = 75;
inline constexpr std::uint16_t PathNotFound = 76;
inline constexpr std::uint16_t StringSpaceCorrupt = 0x9000;
inline constexpr std::uint16_t OutOfStackSpace = 0x9007;
inline constexpr std::uint16_t NoLineNumber = 0x9400;
inline constexpr std::uint16_t RequiresDos210 = 0x9800;
}  // namespace errors

// The place in the source that raised a failure. (The builtins work with
// every compiler we build with; std::source_location does not yet.)
struct CallSite {
  const char* file = "";
  unsigned line = 0;
  static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return CallSite{file, line};
  }
};

class Failure : public std::exception {
 public:
  Failure(std::uint16_t number, CallSite where) : number_(number), where_(where) {}
  std::uint16_t number() const { return number_; }
  const CallSite& where() const { return where_; }
  const char* what() const noexcept override { return "tiercopy failure"; }

 private:
  std::uint16_t number_;
  CallSite where_;
};

[[noreturn]] inline void raise(std::uint16_t number, CallSite where = CallSite::current()) {
  throw Failure(number, where);
}

// Runs an operation so that a failure it raises names the statement that
// asked for it, not the helper inside it that found the fault.
template <class Operation>
decltype(auto) atCallSite(CallSite where, Operation&& operation) {
  try {
    return operation();
  } catch (const Failure& failure) {
    throw Failure(failure.number(), where);
  }
}

}  // namespace tiercopy::runtime
