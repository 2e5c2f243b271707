#pragma once

#include <cstdint>

#include "runtime/failures/failure.hpp"

namespace tiercopy::testing {

// The error number an operation raises, or 0 when it raises none.
template <class Operation>
std::uint16_t failureOf(Operation&& operation) {
  try {
    operation();
  } catch (const runtime::Failure& failure) {
    return failure.number();
  }
  return 0;
}

}  // namespace tiercopy::testing
