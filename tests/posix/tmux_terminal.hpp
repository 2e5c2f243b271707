// A real terminal: a detached tmux session of 80 x 25 running a shell
// command, whose screen and cursor can be read.
#pragma once

#include <string>
#include <vector>

namespace tiercopy::testing {

class TmuxTerminal {
 public:
  static bool available();
  // Starts `command` in a new session; its screen is blank before it runs.
  explicit TmuxTerminal(const std::string& command, int columns = 80, int rows = 25);
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  std::vector<std::string> screen() const;  // one string a row, trailing blanks cut
  std::pair<int, int> cursor() const;       // row and column, from 1
  void sendKeys(const std::string& keys) const;
  // Waits until a row shows the text; false after the timeout.
  bool waitForRow(int row, const std::string& text, int milliseconds) const;

 private:
  std::string tmux(const std::string& arguments) const;
  std::string socket_;
};

// Waits until a file exists; false after the timeout.
bool waitForFile(const std::string& path, int milliseconds);

}  // namespace tiercopy::testing
