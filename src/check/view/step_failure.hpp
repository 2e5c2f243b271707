// The number a step of the program's own code failed with, as a run would
// show it.
#pragma once

#include <cstdint>

#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

// Runs a step that returns a status; the number it failed with, 0 for none.
template <class Step>
std::uint16_t failureNumberOf(Step&& step, runtime::CallSite* where = nullptr) {
  const runtime::Status status = step();
  if (status.ok()) return 0;
  if (where != nullptr) *where = status.error().where();
  return status.error().number();
}

}  // namespace tiercopy::check
