#include "platform/dos/crt/faults.hpp"

namespace tiercopy::platform::dos {

namespace {

AllocationFailureHandler allocationFailureHandler = nullptr;
FaultHandler languageFaultHandler = nullptr;

[[noreturn]] void endProcess() {
  for (;;) asm volatile("movw $0x4c00, %%ax\n\tint $0x21" ::: "eax", "memory");
}

}  // namespace

void setAllocationFailureHandler(AllocationFailureHandler handler) { allocationFailureHandler = handler; }
void setLanguageFaultHandler(FaultHandler handler) { languageFaultHandler = handler; }

bool allocationFailureFreedMemory() { return allocationFailureHandler != nullptr && allocationFailureHandler(); }

void allocationFailed() { languageFault(); }

void languageFault() {
  if (languageFaultHandler != nullptr) languageFaultHandler();
  endProcess();
}

}  // namespace tiercopy::platform::dos
