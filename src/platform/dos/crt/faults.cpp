#include "platform/dos/crt/faults.hpp"

namespace tiercopy::platform::dos {

namespace {

AllocationFailureHandler allocationFailureHandler = nullptr;
FaultHandler languageFaultHandler = nullptr;

[[noreturn]] void endProcess(int status) {
  const unsigned request = 0x4c00u | (static_cast<unsigned>(status) & 0xFFu);
  for (;;) asm volatile("int $0x21" ::"a"(request) : "memory");
}

[[noreturn]] void fault(bool noMemory) {
  endProcess(languageFaultHandler != nullptr ? languageFaultHandler(noMemory) : 0);
}

}  // namespace

void setAllocationFailureHandler(AllocationFailureHandler handler) { allocationFailureHandler = handler; }
void setLanguageFaultHandler(FaultHandler handler) { languageFaultHandler = handler; }

bool allocationFailureFreedMemory() { return allocationFailureHandler != nullptr && allocationFailureHandler(); }

void allocationFailed() { fault(true); }

void languageFault() { fault(false); }

}  // namespace tiercopy::platform::dos
