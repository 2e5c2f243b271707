// SCRNDUMP [FILE]: writes the text of the screen to FILE (SCREEN.TXT), one
// line for each row with every column, CR LF after each, then a line
// "cursor ROW COL" (1-based) and a line "attributes" with every attribute
// byte other than 07 as ROW,COL=XX.
#include <cstdint>
#include <string>

#include "command_tail.hpp"

namespace {

using namespace tiercopy::platform::dos;

void appendHex(std::string& text, std::uint8_t value) {
  const char* digits = "0123456789ABCDEF";
  text += digits[value >> 4];
  text += digits[value & 15];
}

}  // namespace

int main() {
  char tail[128];
  std::string name(tiercopy::dos_tests::commandTail(tail));
  if (name.empty()) name = "SCREEN.TXT";

  const bool monochrome = peekByte(0x40, 0x49) == 7;
  const std::uint16_t segment = monochrome ? 0xB000 : 0xB800;
  const std::uint16_t columns = peekWord(0x40, 0x4A);
  const std::uint8_t lastRow = peekByte(0x40, 0x84);
  const int rows = lastRow == 0 ? 25 : lastRow + 1;
  const std::uint16_t page = peekWord(0x40, 0x4E);
  const std::uint8_t activePage = peekByte(0x40, 0x62);
  const std::uint16_t cursor = peekWord(0x40, static_cast<std::uint16_t>(0x50 + 2 * activePage));

  std::string text;
  std::string attributes = "attributes";
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const auto cell = static_cast<std::uint16_t>(page + 2 * (row * columns + col));
      text += static_cast<char>(peekByte(segment, cell));
      const std::uint8_t attribute = peekByte(segment, static_cast<std::uint16_t>(cell + 1));
      if (attribute != 7) {
        attributes += " " + std::to_string(row + 1) + "," + std::to_string(col + 1) + "=";
        appendHex(attributes, attribute);
      }
    }
    text += "\r\n";
  }
  text += "cursor " + std::to_string((cursor >> 8) + 1) + " " + std::to_string((cursor & 0xFF) + 1) + "\r\n";
  text += attributes + "\r\n";

  name += '\0';
  Registers r;
  r.ax = 0x3C00;
  r.dx = offsetOf(name.data());
  callDos(r);
  if (r.carry) return 1;
  const std::uint16_t handle = word(r.ax);
  tiercopy::dos_tests::writeHandle(handle, text);
  r = Registers{};
  r.ax = 0x3E00;
  r.bx = handle;
  callDos(r);
  return 0;
}
