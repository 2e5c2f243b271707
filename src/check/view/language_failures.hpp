// The one mapping of the language's own exceptions to error numbers, for
// the tools that run the program's code in a process that may throw: no
// memory is 7, as in a run; anything else is 51.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

// Runs a step that returns a status; the number it failed with, 0 for none.
template <class Step>
std::uint16_t failureNumberOf(Step&& step, runtime::CallSite* where = nullptr) {
  try {
    const runtime::Status status = step();
    if (status.ok()) return 0;
    if (where != nullptr) *where = status.error().where();
    return status.error().number();
  } catch (const std::bad_alloc&) {
    return runtime::errors::OutOfMemory;
  } catch (const std::exception&) {
    return runtime::errors::InternalError;
  }
}

}  // namespace tiercopy::check
