// Calls of DOS and BIOS services by software interrupt, and reads and writes
// of memory outside the data segment (video memory, the BIOS data area)
// through FS. Pointers into the data segment are their own offsets.
#pragma once

#include <cstdint>

namespace tiercopy::platform::dos {

struct Registers {
  std::uint32_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;  // set by the service: a refusal, its code in ax
};

template <std::uint8_t kVector>
inline void interrupt(Registers& r) {
  std::uint8_t carry = 0;
  asm volatile("int %7\n\tsetc %6"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), "=m"(carry)
               : "i"(kVector)
               : "cc", "memory");
  r.carry = carry != 0;
}

inline void callDos(Registers& r) { interrupt<0x21>(r); }

// The low 16 bits, as DOS and the BIOS answer.
inline std::uint16_t word(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

inline std::uint32_t offsetOf(const void* pointer) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)); }

inline std::uint8_t peekByte(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value = 0;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "r"(std::uint32_t{offset}) : "memory");
  return value;
}

inline std::uint16_t peekWord(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value = 0;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(value) : "r"(segment), "r"(std::uint32_t{offset}) : "memory");
  return value;
}

inline void pokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)" : : "r"(segment), "r"(std::uint32_t{offset}), "r"(value) : "memory");
}

}  // namespace tiercopy::platform::dos

namespace tiercopy::platform::dos {

inline std::uint16_t codeSegment() {
  std::uint16_t segment = 0;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

inline void pokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%1)" : : "r"(segment), "r"(std::uint32_t{offset}), "q"(value) : "memory");
}

// Points an interrupt vector at a handler of this program's code segment
// (its offset there); DOS restores the break and critical-error vectors
// itself when the process ends.
inline void setInterruptVector(std::uint8_t vector, std::uint16_t handler) {
  asm volatile("pushw %%ds\n\tpushw %%cs\n\tpopw %%ds\n\tmovb $0x25, %%ah\n\tint $0x21\n\tpopw %%ds"
               : : "a"(std::uint32_t{vector}), "d"(std::uint32_t{handler}) : "memory");
}

// Segment (high word) and offset (low word) of an interrupt vector.
inline std::uint32_t interruptVector(std::uint8_t vector) {
  std::uint32_t segment = 0, offset = 0;
  asm volatile("pushw %%es\n\tmovb $0x35, %%ah\n\tint $0x21\n\tmovw %%es, %w0\n\tpopw %%es"
               : "=&r"(segment), "=b"(offset) : "a"(std::uint32_t{vector}) : "memory");
  return (segment & 0xFFFF) << 16 | (offset & 0xFFFF);
}

}  // namespace tiercopy::platform::dos
