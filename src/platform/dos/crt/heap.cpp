#include "platform/dos/crt/heap.hpp"

#include <new>

#include "platform/dos/crt/faults.hpp"

namespace tiercopy::platform::dos {

namespace {

// A free block starts with its size (header included) and the next free
// block in address order; a used block keeps only its size before the bytes.
struct FreeBlock {
  std::size_t size;
  FreeBlock* next;
};

constexpr std::size_t kHeader = sizeof(std::size_t);
constexpr std::size_t kSmallest = sizeof(FreeBlock);

FreeBlock* freeList = nullptr;

}  // namespace

void initialiseHeap(std::uintptr_t start, std::size_t size) {
  start = (start + 3) & ~std::uintptr_t{3};
  size &= ~std::size_t{3};
  freeList = nullptr;
  if (size < kSmallest) return;
  freeList = reinterpret_cast<FreeBlock*>(start);
  freeList->size = size;
  freeList->next = nullptr;
}

void* allocate(std::size_t size) {
  if (size > 0xFFF0) return nullptr;
  std::size_t needed = (size + kHeader + 3) & ~std::size_t{3};
  if (needed < kSmallest) needed = kSmallest;
  for (FreeBlock** link = &freeList; *link != nullptr; link = &(*link)->next) {
    FreeBlock* block = *link;
    if (block->size < needed) continue;
    if (block->size - needed >= kSmallest) {
      auto* rest = reinterpret_cast<FreeBlock*>(reinterpret_cast<char*>(block) + needed);
      rest->size = block->size - needed;
      rest->next = block->next;
      *link = rest;
      block->size = needed;
    } else {
      *link = block->next;
    }
    return reinterpret_cast<char*>(block) + kHeader;
  }
  return nullptr;
}

void release(void* bytes) {
  if (bytes == nullptr) return;
  auto* block = reinterpret_cast<FreeBlock*>(static_cast<char*>(bytes) - kHeader);
  FreeBlock* before = nullptr;
  FreeBlock* after = freeList;
  while (after != nullptr && after < block) {
    before = after;
    after = after->next;
  }
  block->next = after;
  if (after != nullptr && reinterpret_cast<char*>(block) + block->size == reinterpret_cast<char*>(after)) {
    block->size += after->size;
    block->next = after->next;
  }
  if (before == nullptr) {
    freeList = block;
  } else if (reinterpret_cast<char*>(before) + before->size == reinterpret_cast<char*>(block)) {
    before->size += block->size;
    before->next = block->next;
  } else {
    before->next = block;
  }
}

std::size_t heapFree() {
  std::size_t total = 0;
  for (FreeBlock* block = freeList; block != nullptr; block = block->next) total += block->size - kHeader;
  return total;
}

std::size_t largestFreeBlock() {
  std::size_t largest = 0;
  for (FreeBlock* block = freeList; block != nullptr; block = block->next) {
    if (block->size - kHeader > largest) largest = block->size - kHeader;
  }
  return largest;
}

}  // namespace tiercopy::platform::dos

namespace dos = tiercopy::platform::dos;

void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = dos::allocate(size)) return block;
    if (!dos::allocationFailureFreedMemory()) dos::allocationFailed();
  }
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return dos::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return dos::allocate(size); }
void operator delete(void* block) noexcept { dos::release(block); }
void operator delete[](void* block) noexcept { dos::release(block); }
void operator delete(void* block, std::size_t) noexcept { dos::release(block); }
void operator delete[](void* block, std::size_t) noexcept { dos::release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { dos::release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { dos::release(block); }
