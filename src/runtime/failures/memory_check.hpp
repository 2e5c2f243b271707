// Where a run notices that the allocation hook freed its reserve: the next
// file operation fails with 7, so the trap logs it as any other failure.
#pragma once

#include "platform/allocation_hook.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

inline Status checkMemory(CallSite where) {
  if (platform::takeMemoryShortage()) return fail(errors::OutOfMemory, where);
  return {};
}

}  // namespace tiercopy::runtime
