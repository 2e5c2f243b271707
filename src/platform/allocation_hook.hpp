// What the core asks of the host's operator new when the system has no
// memory for a request. The core throws nothing, so no allocation may end
// in an exception: a small reserve, held while a run lasts, is freed for the
// request, and the run fails with 7 at its next file operation.
#pragma once

#include <cstddef>
#include <new>

namespace tiercopy::platform {

// The block held back while a run lasts; the innermost one alive is the one
// the hook frees. Without memory for it there is none.
class MemoryReserve {
 public:
  MemoryReserve();
  ~MemoryReserve();
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;
  // Takes the block again after the hook freed it.
  void renew();

 private:
  friend bool releaseMemoryReserve() noexcept;
  void* block_ = nullptr;
  MemoryReserve* outer_;
};

inline constexpr std::size_t kMemoryReserveSize = 8192;

// The allocation-failure hook: the host's operator new calls it when the
// system refuses a request and tries again while it returns true. It frees
// the reserve and marks memory as short; false when nothing is left to free,
// and always during a failable allocation, which then comes back empty.
bool releaseMemoryReserve() noexcept;

// Whether the request being refused is a failable one, which the host's
// operator new gives back empty.
bool failableAllocationWanted() noexcept;

// Set by the hook when it frees the reserve: operator new has no context to
// pass, so this is the one process-wide state of the program, beside the
// reserve itself.
extern bool memoryShortage;

// Whether the reserve was freed since the last time this was asked; asked
// before every file operation, so inline.
inline bool takeMemoryShortage() noexcept {
  const bool was = memoryShortage;
  memoryShortage = false;
  return was;
}

// A block for a buffer whose size comes from a file: nullptr when the system
// has no memory for it, the reserve left alone. Freed with operator delete.
void* allocateFailable(std::size_t size) noexcept;

// An object made in a failable block (default-initialised); nullptr without
// the memory.
template <class T>
T* newFailable() {
  void* block = allocateFailable(sizeof(T));
  return block != nullptr ? new (block) T : nullptr;
}

}  // namespace tiercopy::platform
