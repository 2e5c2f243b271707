// KEYS TICKS TEXT: puts the characters of TEXT into the BIOS keyboard buffer
// as key presses. With TICKS 0 at once (keys typed ahead of the next
// program); otherwise the program stays resident and does it after TICKS
// timer ticks (18.2 a second), when the next program may already wait for a
// key. "\r" in TEXT stands for Enter.
// KEYS ?: prints the timer ticks since midnight and the keys in the buffer,
// "ticks N keys [TEXT]".
// KEYS BREAK [ON|OFF]: prints DOS's extended break checking, "break on" or
// "break off", after setting it when asked.
#include <cstdint>
#include <string_view>

#include "command_tail.hpp"

// The resident part: a handler of the timer's user hook, with its data in
// the code segment, so that it needs nothing of the program's data.
asm(R"(
  .pushsection .text.keys_resident, "ax", @progbits
  .code16
  .globl keysHandler, keysDelay, keysPrevious, keysText
keysHandler:
  cmpw $0, %cs:keysDelay
  je 3f
  decw %cs:keysDelay
  jnz 3f
  pushw %ax
  pushw %cx
  pushw %si
  movw $keysText, %si
1:
  movb %cs:(%si), %cl
  testb %cl, %cl
  jz 2f
  xorb %ch, %ch
  movb $0x05, %ah
  int $0x16
  incw %si
  jmp 1b
2:
  popw %si
  popw %cx
  popw %ax
3:
  ljmp *%cs:keysPrevious
keysDelay: .word 0
keysPrevious: .long 0
keysText: .space 64
  .code16gcc
  .popsection
)");

extern "C" char keysHandler[], keysDelay[], keysPrevious[], keysText[], __text_paragraphs[];

namespace {

using namespace tiercopy::platform::dos;

std::uint16_t codeOffset(const char* symbol) { return static_cast<std::uint16_t>(offsetOf(symbol)); }

void pressNow(std::uint8_t character) {
  Registers r;
  r.ax = 0x0500;
  r.cx = character;
  interrupt<0x16>(r);
}

void report() {
  char left[40];
  std::size_t count = 0;
  for (std::uint16_t at = peekWord(0x40, 0x1A); at != peekWord(0x40, 0x1C) && count < sizeof left;
       at = static_cast<std::uint16_t>(at + 2 == 0x3E ? 0x1E : at + 2)) {
    left[count++] = static_cast<char>(peekByte(0x40, at));
  }
  tiercopy::dos_tests::writeHandle(1, "ticks ");
  tiercopy::dos_tests::writeNumber(1, std::uint32_t{peekWord(0x40, 0x6E)} << 16 | peekWord(0x40, 0x6C));
  tiercopy::dos_tests::writeHandle(1, " keys [");
  tiercopy::dos_tests::writeHandle(1, {left, count});
  tiercopy::dos_tests::writeHandle(1, "]\r\n");
}

}  // namespace

int main() {
  char tail[128];
  std::string_view words = tiercopy::dos_tests::commandTail(tail);
  if (words == "?") {
    report();
    return 0;
  }
  if (words.substr(0, 5) == "BREAK") {
    Registers r;
    if (words.size() > 6) {
      r.ax = 0x3301;
      r.dx = words.substr(6) == "ON" ? 1 : 0;
      callDos(r);
    }
    r.ax = 0x3300;
    callDos(r);
    tiercopy::dos_tests::writeHandle(1, (r.dx & 0xFF) != 0 ? "break on\r\n" : "break off\r\n");
    return 0;
  }
  unsigned ticks = 0;
  while (!words.empty() && words.front() >= '0' && words.front() <= '9') {
    ticks = ticks * 10 + static_cast<unsigned>(words.front() - '0');
    words.remove_prefix(1);
  }
  if (!words.empty()) words.remove_prefix(1);

  char keys[64];
  std::size_t count = 0;
  for (std::size_t at = 0; at < words.size() && count + 1 < sizeof keys; ++at) {
    if (words[at] == '\\' && at + 1 < words.size() && words[at + 1] == 'r') {
      keys[count++] = '\r';
      ++at;
    } else {
      keys[count++] = words[at];
    }
  }

  if (ticks == 0) {
    for (std::size_t at = 0; at < count; ++at) pressNow(static_cast<std::uint8_t>(keys[at]));
    return 0;
  }

  const std::uint16_t code = codeSegment();
  for (std::size_t at = 0; at < count; ++at) pokeByte(code, static_cast<std::uint16_t>(codeOffset(keysText) + at), static_cast<std::uint8_t>(keys[at]));
  pokeByte(code, static_cast<std::uint16_t>(codeOffset(keysText) + count), 0);
  const std::uint32_t previous = interruptVector(0x1C);
  pokeWord(code, codeOffset(keysPrevious), static_cast<std::uint16_t>(previous & 0xFFFF));
  pokeWord(code, static_cast<std::uint16_t>(codeOffset(keysPrevious) + 2), static_cast<std::uint16_t>(previous >> 16));
  pokeWord(code, codeOffset(keysDelay), static_cast<std::uint16_t>(ticks));
  setInterruptVector(0x1C, codeOffset(keysHandler));

  // Keep the program segment prefix and the code; the data segment goes.
  Registers r;
  r.ax = 0x3100;
  r.dx = 0x10 + offsetOf(__text_paragraphs);
  callDos(r);
  return 0;
}
