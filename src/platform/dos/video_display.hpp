// The screen of the active video page: text placed in video memory with
// attribute 07 (light grey on black), rows cleared and scrolled and the
// cursor placed through the BIOS. Size, page and cursor are the BIOS's.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/platform.hpp"

namespace tiercopy::platform::dos {

class VideoDisplay : public Display {
 public:
  VideoDisplay();
  int columns() override { return columns_; }
  int rows() override { return rows_; }
  std::pair<int, int> cursor() override { return cursor_; }
  void put(int row, int col, std::string_view bytes) override;
  void clearRows(int first, int last) override;
  void scrollUp(int first, int last) override;
  void setCursor(int row, int col) override;
  // Attributes are the cells' own; there is nothing to restore.
  void finish() override {}

 private:
  void scroll(int lines, int first, int last);

  std::uint16_t segment_;
  std::uint16_t pageOffset_;
  std::uint8_t page_;
  int columns_ = 80;
  int rows_ = 25;
  std::pair<int, int> cursor_{1, 1};
};

}  // namespace tiercopy::platform::dos
