/*
 * Runs a command in a detached tmux session and reads its screen and cursor by asking tmux through
 * the shell. Each object has a server of its own, named by its socket, which the constructor
 * starts and the destructor kills. Every request passes through tmux() and capture(), which return
 * only what was printed, so a failed request looks like empty output. The wait functions poll
 * every 20 ms.
 */
#include "posix/tmux_terminal.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tiercopy::testing {

namespace {

// Inside single quotes the shell knows no escape, so a quote closes the string, adds \' and opens
// it again: it's becomes 'it'\''s'.
std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string capture(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen " + command);
  std::array<char, 4096> buffer;
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
  ::pclose(pipe);
  // The exit status is dropped; callers see only the text.
  return output;
}

}  // namespace

// Installed, and able to start a server here.
bool TmuxTerminal::available() {
  // Probed once per process; later calls reuse the answer.
  static const bool works = [] {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) return false;
    std::string probe = "tiercopy-probe-" + std::to_string(::getpid());
    bool started = std::system(("tmux -L " + probe + " -f /dev/null new-session -d 'sleep 5' >/dev/null 2>&1").c_str()) == 0;
    if (std::system(("tmux -L " + probe + " kill-server >/dev/null 2>&1").c_str()) != 0) {
      // the server is gone already
    }
    return started;
  }();
  return works;
}

// The process id and clock keep servers apart, and -f /dev/null keeps the user's tmux settings
// out.
TmuxTerminal::TmuxTerminal(const std::string& command, int columns, int rows)
    : socket_("tiercopy-test-" + std::to_string(::getpid()) + "-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) {
  tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " " + quote(command));
}

TmuxTerminal::~TmuxTerminal() { tmux("kill-server"); }

std::string TmuxTerminal::tmux(const std::string& arguments) const {
  return capture("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

std::vector<std::string> TmuxTerminal::screen() const {
  std::istringstream lines(tmux("capture-pane -p"));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

std::pair<int, int> TmuxTerminal::cursor() const {
  std::istringstream position(tmux("display-message -p '#{cursor_y} #{cursor_x}'"));
  // tmux counts from 0. With no answer both stay -1, and the result is {0, 0}.
  int row = -1, column = -1;
  position >> row >> column;
  return {row + 1, column + 1};
}

void TmuxTerminal::sendKeys(const std::string& keys) const { tmux("send-keys " + keys); }

// Rows count from 0 here, unlike cursor(), and must match whole. Only the sleeps are counted, so
// the real wait is longer.
bool TmuxTerminal::waitForRow(int row, const std::string& text, int milliseconds) const {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    auto rows = screen();
    if (static_cast<std::size_t>(row) < rows.size() && rows[static_cast<std::size_t>(row)] == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool waitForFile(const std::string& path, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace tiercopy::testing
