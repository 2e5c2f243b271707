#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/failures/failure.hpp"

namespace tiercopy::testing {

// What must() throws: a test that meets it fails with the number, and
// failureOf() hands the number back.
struct FailedOperation : std::runtime_error {
  explicit FailedOperation(std::uint16_t failed)
      : std::runtime_error("failed with " + std::to_string(failed)), number(failed) {}
  std::uint16_t number;
};

// What an operation that must succeed gives.
inline void must(const runtime::Status& status) {
  if (!status.ok()) throw FailedOperation(status.error().number());
}
template <class T>
T must(runtime::Outcome<T> outcome) {
  if (!outcome.ok()) throw FailedOperation(outcome.error().number());
  return std::move(outcome).value();
}

// The error number an operation fails with, or 0 when it succeeds. The
// operation returns a status or an outcome, or runs steps through must().
template <class Operation>
std::uint16_t failureOf(Operation&& operation) {
  try {
    if constexpr (std::is_void_v<decltype(operation())>) {
      operation();
      return 0;
    } else {
      const auto result = operation();
      return result.ok() ? 0 : result.error().number();
    }
  } catch (const FailedOperation& failed) {
    return failed.number;
  }
}

}  // namespace tiercopy::testing
