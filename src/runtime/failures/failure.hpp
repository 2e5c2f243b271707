// Failures as values: every operation that can fail returns its failure,
// the error number with the statement that asked for the operation, to its
// caller. Stages pass it on; the run sequence hands it to the error trap.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/platform.hpp"

namespace tiercopy::runtime {

namespace errors {
inline constexpr std::uint16_t IllegalFunctionCall = 5;
inline constexpr std::uint16_t Overflow = 6;
inline constexpr std::uint16_t OutOfMemory = 7;
inline constexpr std::uint16_t SubscriptOutOfRange = 9;
inline constexpr std::uint16_t TypeMismatch = 13;
inline constexpr std::uint16_t OutOfStringSpace = 14;
inline constexpr std::uint16_t DeviceFault = 25;
inline constexpr std::uint16_t InternalError = 51;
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
// Not raised: the thresholds of the fatal report.
inline constexpr std::uint16_t NoLineNumber = 0x9400;
inline constexpr std::uint16_t RequiresDos210 = 0x9800;
}  // namespace errors

// The place in the source that asked for a failing operation. (The builtins
// work with every compiler we build with; std::source_location does not yet.)
struct CallSite {
  const char* file = "";
  unsigned line = 0;
  static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return CallSite{file, line};
  }
};

class Failure {
 public:
  constexpr Failure() = default;
  constexpr Failure(std::uint16_t number, CallSite where) : number_(number), where_(where) {}
  constexpr std::uint16_t number() const { return number_; }
  constexpr const CallSite& where() const { return where_; }

 private:
  std::uint16_t number_ = 0;
  CallSite where_;
};

// A value or the failure that kept it from being made.
template <class T>
using Outcome = platform::Result<T, Failure>;
// Done, or the failure that stopped it.
using Status = platform::Result<void, Failure>;

constexpr Failure fail(std::uint16_t number, CallSite where = CallSite::current()) { return Failure(number, where); }

}  // namespace tiercopy::runtime

// Returns the failure of an operation from the function that asked for it.
#define TIERCOPY_TRY(operation)                                      \
  do {                                                               \
    auto&& tiercopy_status_ = (operation);                           \
    if (!tiercopy_status_.ok()) return tiercopy_status_.error();     \
  } while (false)

#define TIERCOPY_JOIN2(a, b) a##b
#define TIERCOPY_JOIN(a, b) TIERCOPY_JOIN2(a, b)
// Declares `declaration` with the value of an operation, or returns its failure.
#define TIERCOPY_TAKE(declaration, operation)                                                   \
  auto TIERCOPY_JOIN(tiercopy_outcome_, __LINE__) = (operation);                                \
  if (!TIERCOPY_JOIN(tiercopy_outcome_, __LINE__).ok()) return TIERCOPY_JOIN(tiercopy_outcome_, __LINE__).error(); \
  declaration = std::move(TIERCOPY_JOIN(tiercopy_outcome_, __LINE__)).value()
