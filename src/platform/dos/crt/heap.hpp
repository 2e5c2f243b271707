// The heap of a real-mode program: the memory between the stack and the end
// of the data segment, handed out first fit and merged again when freed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tiercopy::platform::dos {

void initialiseHeap(std::uintptr_t start, std::size_t size);

// Null when no free block is large enough.
void* allocate(std::size_t size);
void release(void* block);

// Bytes free in all, and in the largest free block.
std::size_t heapFree();
std::size_t largestFreeBlock();

}  // namespace tiercopy::platform::dos
