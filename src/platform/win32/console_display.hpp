// The screen on a Windows console, driven through the console API: cells
// written with attribute 7 (light grey on black), rows cleared and scrolled
// inside the console window. Without a console every call does nothing.
#pragma once

#include <utility>

#include "platform/platform.hpp"

namespace tiercopy::platform::win32 {

class ConsoleDisplay : public Display {
 public:
  // screen is a console screen buffer handle, or null for none; an owned one is closed.
  ConsoleDisplay(void* screen, bool owned);
  ~ConsoleDisplay() override;
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;
  ConsoleDisplay(ConsoleDisplay&& other) noexcept;

  // Standard output when it is the console, else CONOUT$ when it opens.
  static ConsoleDisplay forProcess(bool stdoutIsConsole);

  int columns() override { return columns_; }
  int rows() override { return rows_; }
  std::pair<int, int> cursor() override { return cursor_; }
  void put(int row, int col, std::string_view bytes) override;
  void clearRows(int first, int last) override;
  void scrollUp(int first, int last) override;
  void setCursor(int row, int col) override;
  void finish() override;

 private:
  void begin();

  void* screen_;
  bool owned_;
  int columns_ = 80;
  int rows_ = 25;
  // The window's top left cell in the screen buffer.
  short left_ = 0;
  short top_ = 0;
  std::pair<int, int> cursor_{1, 1};
  unsigned short savedAttributes_ = 7;
  bool touched_ = false;
};

}  // namespace tiercopy::platform::win32
