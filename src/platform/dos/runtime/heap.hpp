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

// What operator new asks when the heap has no block large enough: true when
// it freed memory, and the request is tried again. When it gives up, and at
// the library's own faults (a length beyond any container's, a call of an
// empty function object), the language fault handler runs, which does not
// return; without one the process ends at once.
using AllocationFailureHandler = bool (*)();
using FaultHandler = void (*)();
void setAllocationFailureHandler(AllocationFailureHandler handler);
void setLanguageFaultHandler(FaultHandler handler);
[[noreturn]] void allocationFailed();
[[noreturn]] void languageFault();

// The segment of the program segment prefix.
std::uint16_t programSegmentPrefix();

// The most of the stack used so far, in bytes (the stack is marked at start).
std::size_t stackUsed();

}  // namespace tiercopy::platform::dos
