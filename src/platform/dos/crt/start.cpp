// Start-up of a real-mode program. DOS enters with CS:IP and SS:SP from the
// header and DS = ES = the program segment prefix; the code here makes
// DS = ES = SS (one data segment), zeroes the zeroed data, marks the stack
// when the program measures its deepest use, gives the heap the
// memory DOS allocated up to the end of the data segment, runs the static
// constructors and main, and ends the process with main's result (on DOS 1,
// which knows no exit code, through the INT 20h at the start of the prefix).
#include <cstdint>

#include "platform/dos/crt/heap.hpp"
#include "platform/dos/crt/start_facts.hpp"

asm(R"(
  .pushsection .startup, "ax", @progbits
  .code16
  .globl _start
_start:
  cli
  movw %ss, %ax
  movw %ds, %bx
  movw %ax, %ds
  movw %ax, %es
  movl $__stack_top, %esp
  sti
  cld
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  .weak tiercopyDosMeasuresStack
  movw $tiercopyDosMeasuresStack, %cx
  jcxz 1f
  movw $__stack_top - 64, %cx
  subw %di, %cx
  shrw $2, %cx
  movl $0x5A5A5A5A, %eax
  rep stosl
1:
  movw %bx, %fs
  movzwl %fs:2, %edx
  movzwl %bx, %eax
  xorl %ebp, %ebp
  pushl %ebx
  calll tiercopyDosPrepare
  calll main
  popl %esi
  movb %al, %dl
  movw $0x3000, %ax
  int $0x21
  testb %al, %al
  jnz 1f
  pushw %si
  pushw $0
  lretw
1:
  movb %dl, %al
  movb $0x4c, %ah
  int $0x21
  .code16gcc
  .popsection
)");

extern "C" {
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
extern char __heap_start[];
extern char __bss_end[];
}

namespace tiercopy::platform::dos {

namespace {
std::uint16_t programSegment = 0;
}

std::uint16_t programSegmentPrefix() { return programSegment; }

std::size_t stackUsed() {
  const char* bottom = __bss_end;
  while (bottom < __heap_start && *bottom == 0x5A) ++bottom;
  return static_cast<std::size_t>(__heap_start - bottom);
}

}  // namespace tiercopy::platform::dos

// Called from the start-up with its arguments in EAX and EDX (-mregparm=3).
extern "C" [[gnu::used]] void tiercopyDosPrepare(std::uint32_t psp, std::uint32_t memoryTop) {
  using namespace tiercopy::platform::dos;
  programSegment = static_cast<std::uint16_t>(psp);
  std::uint16_t dataSegment = 0;
  asm("movw %%ss, %0" : "=r"(dataSegment));
  // What DOS gave beyond the data segment's start, at most the segment itself.
  const std::uint32_t paragraphs = memoryTop > dataSegment ? memoryTop - dataSegment : 0;
  const std::uint32_t end = paragraphs >= 0x1000 ? 0x10000 : paragraphs * 16;
  const auto start = reinterpret_cast<std::uintptr_t>(__heap_start);
  initialiseHeap(start, end > start ? end - start : 0);
  for (Constructor* constructor = __init_array_start; constructor != __init_array_end; ++constructor) (*constructor)();
}
