#include "platform/allocation_hook.hpp"

#include <new>

namespace tiercopy::platform {

bool memoryShortage = false;

// operator new has no context to pass, so the hook's state is the one
// process-wide state of the program.
namespace {
MemoryReserve* innermost = nullptr;
bool failableWanted = false;
}  // namespace

MemoryReserve::MemoryReserve() : outer_(innermost) {
  innermost = this;
  renew();
}

MemoryReserve::~MemoryReserve() {
  ::operator delete(block_);
  innermost = outer_;
}

void MemoryReserve::renew() {
  if (block_ == nullptr) block_ = allocateFailable(kMemoryReserveSize);
}

bool releaseMemoryReserve() noexcept {
  if (failableWanted || innermost == nullptr || innermost->block_ == nullptr) return false;
  ::operator delete(innermost->block_);
  innermost->block_ = nullptr;
  memoryShortage = true;
  return true;
}

bool failableAllocationWanted() noexcept { return failableWanted; }

void* allocateFailable(std::size_t size) noexcept {
  failableWanted = true;
  void* block = ::operator new(size, std::nothrow_t{});  // no library object needed
  failableWanted = false;
  return block;
}

}  // namespace tiercopy::platform
