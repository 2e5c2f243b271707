// The check's operator new: every block is the system's, and while a run is
// predicted for DOS the program's blocks are also placed in the model of
// TIERCOPY.EXE's heap, which may refuse them as DOS would. A refusal takes
// the path the DOS program's takes: a failable request comes back empty; any
// other frees the run's reserve and is tried again; with nothing left to
// free, the model gives up and the block is made all the same.
#include <cstdlib>
#include <new>

#include "check/view/dos_heap.hpp"
#include "platform/allocation_hook.hpp"

namespace {

using tiercopy::check::dos_heap::give;
using tiercopy::check::dos_heap::giveUp;
using tiercopy::check::dos_heap::modelling;
using tiercopy::check::dos_heap::refuse;
using tiercopy::check::dos_heap::take;

// Before each block: the model's tag for it, 0 when it has none.
constexpr std::size_t kTagRoom = 16;

void* made(void* raw, std::uint64_t tag) {
  *static_cast<std::uint64_t*>(raw) = tag;
  return static_cast<char*>(raw) + kTagRoom;
}

// nullptr only when the block may come back empty.
void* allocate(std::size_t size, bool mayFail) {
  std::uint64_t tag = 0;
  while (modelling()) {
    if (auto placed = take(size)) {
      tag = *placed;
      break;
    }
    refuse();
    if (tiercopy::platform::failableAllocationWanted()) return nullptr;
    if (!tiercopy::platform::releaseMemoryReserve()) giveUp();
  }
  for (;;) {
    if (void* raw = std::malloc(size + kTagRoom)) return made(raw, tag);
    // A failable request is answered here, so that no handler throws through the check.
    if (mayFail && tiercopy::platform::failableAllocationWanted()) {
      if (tiercopy::platform::releaseMemoryReserve()) continue;
      return nullptr;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      if (mayFail) return nullptr;
      throw std::bad_alloc();
    }
    handler();
  }
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  void* raw = static_cast<char*>(block) - kTagRoom;
  if (const auto tag = *static_cast<std::uint64_t*>(raw); tag != 0) give(tag);
  std::free(raw);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, false); }
void* operator new[](std::size_t size) { return allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
