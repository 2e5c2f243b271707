// The screen on a terminal, driven with ECMA-48 sequences: cursor
// position, erase in line, a scroll region for the text window, and light
// grey on black. Without a terminal every call does nothing.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace tiercopy::platform::posix {

class TerminalDisplay : public Display {
 public:
  // fd is the terminal to draw on, or -1 for none; owned fds are closed.
  TerminalDisplay(int fd, bool owned);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // Standard output when it is a terminal, else the controlling terminal.
  static TerminalDisplay forProcess(bool stdoutIsTerminal);

  int columns() override { return columns_; }
  int rows() override { return rows_; }
  std::pair<int, int> cursor() override { return {1, 1}; }
  void put(int row, int col, std::string_view bytes) override;
  void clearRows(int first, int last) override;
  void scrollUp(int first, int last) override;
  void setCursor(int row, int col) override;
  void finish() override;

  TerminalDisplay(TerminalDisplay&& other) noexcept;

 private:
  // Sequences wait until the cursor is placed, then go out in one write.
  void emit(const std::string& sequence);
  void flush();
  void begin();
  static std::string moveTo(int row, int col);

  int fd_;
  bool owned_;
  int columns_ = 80;
  int rows_ = 25;
  bool touched_ = false;
  bool regionSet_ = false;
  std::string pending_;
};

}  // namespace tiercopy::platform::posix
