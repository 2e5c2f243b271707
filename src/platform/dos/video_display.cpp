/*
 * Writes characters straight into text video memory and leaves clearing, scrolling and the cursor
 * to BIOS video calls. The constructor reads the adapter's segment, page and size from the BIOS
 * data area, and the other methods rely on those values from then on. Rows and columns count from
 * 1 here and from 0 in the BIOS, so each call converts. put does not move the cursor.
 */
#include "platform/dos/video_display.hpp"

#include "platform/dos/interrupts.hpp"

namespace tiercopy::platform::dos {

namespace {

constexpr std::uint8_t kLightGreyOnBlack = 0x07;
constexpr std::uint16_t kBiosData = 0x40;

void callVideo(Registers& r) { interrupt<0x10>(r); }

}  // namespace

VideoDisplay::VideoDisplay()
    : segment_(peekByte(kBiosData, 0x49) == 7 ? 0xB000 : 0xB800),
      pageOffset_(peekWord(kBiosData, 0x4E)),
      page_(peekByte(kBiosData, 0x62)) {
  const int columns = peekWord(kBiosData, 0x4A);
  // Rows less one, kept by EGA and later adapters; zero before them.
  const int lastRow = peekByte(kBiosData, 0x84);
  if (columns > 0) columns_ = columns;
  if (lastRow > 0) rows_ = lastRow + 1;
  Registers r;
  r.ax = 0x0300;
  r.bx = std::uint32_t{page_} << 8;
  callVideo(r);
  // The BIOS answers with the row in DH and the column in DL.
  cursor_ = {((r.dx >> 8) & 0xFF) + 1, (r.dx & 0xFF) + 1};
}

void VideoDisplay::put(int row, int col, std::string_view bytes) {
  // Two bytes a cell: with 80 columns, row 2 column 1 lies 2 * (1 * 80 + 0) = 160 bytes into the
  // page. Nothing is clipped, so text too long for its row runs on into the next.
  auto cell = static_cast<std::uint16_t>(pageOffset_ + 2 * ((row - 1) * columns_ + (col - 1)));
  for (char byte : bytes) {
    pokeWord(segment_, cell, static_cast<std::uint16_t>(kLightGreyOnBlack << 8 | static_cast<std::uint8_t>(byte)));
    cell = static_cast<std::uint16_t>(cell + 2);
  }
}

// BIOS scroll of a window of whole rows; zero lines clears it.
void VideoDisplay::scroll(int lines, int first, int last) {
  Registers r;
  r.ax = 0x0600u | static_cast<std::uint32_t>(lines);
  r.bx = std::uint32_t{kLightGreyOnBlack} << 8;
  r.cx = static_cast<std::uint32_t>(first - 1) << 8;
  r.dx = static_cast<std::uint32_t>(last - 1) << 8 | static_cast<std::uint32_t>(columns_ - 1);
  callVideo(r);
}

void VideoDisplay::clearRows(int first, int last) { scroll(0, first, last); }

void VideoDisplay::scrollUp(int first, int last) {
  // A single row has none below it to move up.
  if (first >= last) {
    clearRows(first, last);
    return;
  }
  scroll(1, first, last);
}

void VideoDisplay::setCursor(int row, int col) {
  Registers r;
  r.ax = 0x0200;
  r.bx = std::uint32_t{page_} << 8;
  r.dx = static_cast<std::uint32_t>(row - 1) << 8 | static_cast<std::uint32_t>(col - 1);
  callVideo(r);
  cursor_ = {row, col};
}

}  // namespace tiercopy::platform::dos
