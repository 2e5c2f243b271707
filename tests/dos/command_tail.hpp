// The command tail of a DOS program (after its name, without the leading
// blank), and text written to a DOS handle: for the small programs of the
// DOSBox tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/crt/start_facts.hpp"
#include "platform/dos/interrupts.hpp"

namespace tiercopy::dos_tests {

// Copies the tail into buffer (at least 128 bytes) and returns it.
inline std::string_view commandTail(char* buffer) {
  using namespace platform::dos;
  const std::uint16_t psp = programSegmentPrefix();
  const std::uint8_t length = peekByte(psp, 0x80);
  std::uint16_t start = 0x81;
  std::uint16_t end = static_cast<std::uint16_t>(0x81 + (length > 126 ? 126 : length));
  while (start < end && peekByte(psp, start) == ' ') ++start;
  std::size_t size = 0;
  for (std::uint16_t at = start; at < end; ++at) buffer[size++] = static_cast<char>(peekByte(psp, at));
  return {buffer, size};
}

inline void writeHandle(std::uint16_t handle, std::string_view bytes) {
  platform::dos::Registers r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = static_cast<std::uint32_t>(bytes.size());
  r.dx = platform::dos::offsetOf(bytes.data());
  platform::dos::callDos(r);
}

inline void writeNumber(std::uint16_t handle, std::uint32_t value) {
  char digits[12];
  std::size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  writeHandle(handle, {digits + at, sizeof digits - at});
}

}  // namespace tiercopy::dos_tests
