/*
 * Turns the raw bytes of a run's console into a short verdict. The bytes are split into non-empty
 * lines, which are matched against a few fixed texts; showsEnd tells only whether the run got to
 * its end, while runOutcome chooses one description by precedence and adds how the process ended
 * when that is known. Nothing is kept between calls.
 */
#include "bridge/run_outcome.hpp"

#include <vector>

namespace tiercopy::bridge {

namespace {

constexpr std::string_view kBannerStart = "Tiercopy for PCBoard";
constexpr std::string_view kTermination = "Normal Program Termination...............";
constexpr std::string_view kErrorStart = "Error #";
constexpr std::string_view kFatalMark = " at address ";

// The views point into `bytes` and hold only as long as its storage. CR and LF each end a line and
// empty pieces are dropped, so "A\r\n\r\nB" gives A and B.
std::vector<std::string_view> consoleLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    auto end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// A line fit for the log: printable ASCII, cut short.
std::string shown(std::string_view line) {
  std::string text;
  for (char c : line.substr(0, 120)) text += (c >= 32 && c < 127) ? c : '?';
  return text;
}

std::optional<int> errorNumber(std::string_view line) {
  if (line.rfind(kErrorStart, 0) != 0) return std::nullopt;
  line.remove_prefix(kErrorStart.size());
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  int number = 0;
  std::size_t digits = 0;
  // Six digits at most keep the number within int; the first other character ends it, so "Error
  // #75 in" gives 75.
  for (; digits < line.size() && digits < 6 && line[digits] >= '0' && line[digits] <= '9'; ++digits)
    number = number * 10 + (line[digits] - '0');
  if (digits == 0) return std::nullopt;
  return number;
}

}  // namespace

bool showsEnd(std::string_view console) {
  for (auto line : consoleLines(console)) {
    if (line == kTermination || errorNumber(line)) return true;
  }
  return false;
}

std::string runOutcome(std::string_view console, const std::optional<RunEnd>& end) {
  std::optional<int> error;
  std::string fatal;
  bool terminated = false;
  bool onlyBanner = true;
  auto lines = consoleLines(console);
  for (auto line : lines) {
    if (!error) error = errorNumber(line);
    if (fatal.empty() && line.find(kFatalMark) != std::string_view::npos) fatal = shown(line);
    if (line == kTermination) terminated = true;
    if (line.rfind(kBannerStart, 0) != 0) onlyBanner = false;
  }

  std::string outcome;
  // An error number outranks a fatal line, and both outrank the termination line, so a run that
  // shows an error and still terminates normally is reported as failed.
  if (error) {
    outcome = "failed with error " + std::to_string(*error);
    if (!fatal.empty()) outcome += ", then: " + fatal;
  } else if (!fatal.empty()) {
    outcome = "failed: " + fatal;
  } else if (terminated) {
    outcome = "complete";
  } else if (lines.empty()) {
    outcome = "no console output";
  } else if (onlyBanner) {
    outcome = "ended early: TIERCOPY.CFG holds no entries";
  } else {
    outcome = "unexpected console output: " + shown(lines.front());
  }
  // A clean exit with status 0 adds nothing to the words.
  if (end && !(end->exited && end->status == 0)) {
    outcome += end->exited ? "; exit status " + std::to_string(end->status)
                           : "; ended by signal " + std::to_string(end->status);
  }
  return outcome;
}

}  // namespace tiercopy::bridge
