// What a real-mode program does when the language cannot go on: operator new
// asks the allocation failure handler when the heap has no block large
// enough, and tries again while it says it freed memory. When it gives up,
// and at the library's own faults (a length beyond any container's, a call
// of an empty function object), the language fault handler runs and gives
// the status the process ends with; without one it ends at once with 0.
#pragma once

namespace tiercopy::platform::dos {

using AllocationFailureHandler = bool (*)();
using FaultHandler = int (*)(bool noMemory);
void setAllocationFailureHandler(AllocationFailureHandler handler);
void setLanguageFaultHandler(FaultHandler handler);

// True when the handler freed memory and the request is worth another try.
bool allocationFailureFreedMemory();
[[noreturn]] void allocationFailed();
[[noreturn]] void languageFault();

}  // namespace tiercopy::platform::dos
