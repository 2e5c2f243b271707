/*
 * Gives the program an in-process host whose effects a test can read back. The screen is a grid of
 * characters, and a host joins it with files, streams, keyboard and clock into the Platform that a
 * run passes to the program.
 */
#include "support/fake_platform.hpp"

#include <cstdio>
#include <cstdlib>

#include "control/program.hpp"
#include "support/host_files.hpp"

namespace tiercopy::testing {

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' ')) {}

// Row 1, column 1 is cells_[0][0]. Text does not wrap: a byte past the last column makes at()
// throw, with the bytes before it already stored.
void ScreenModel::put(int row, int col, std::string_view bytes) {
  auto& line = cells_.at(static_cast<std::size_t>(row - 1));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    line.at(static_cast<std::size_t>(col - 1) + i) = bytes[i];
  }
}

void ScreenModel::clearRows(int first, int last) {
  ++clears;
  for (int row = first; row <= last; ++row) {
    cells_.at(static_cast<std::size_t>(row - 1)).assign(static_cast<std::size_t>(columns_), ' ');
  }
}

void ScreenModel::scrollUp(int first, int last) {
  // Going from the top down, each row is read before it is overwritten; when first equals last,
  // only the blanking remains.
  for (int row = first; row < last; ++row) {
    cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
  }
  cells_[static_cast<std::size_t>(last - 1)].assign(static_cast<std::size_t>(columns_), ' ');
}

std::string ScreenModel::row(int number) const {
  std::string text = cells_.at(static_cast<std::size_t>(number - 1));
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ScreenModel::nonEmptyRows() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= rows_; ++r) {
    if (!row(r).empty()) rows.push_back(row(r));
  }
  return rows;
}

TestHost::TestHost(platform::Files& f, bool stdoutConsole, bool stdinConsole)
    : files(f), streams(stdoutConsole, stdinConsole) {}

TestHost::TestHost(const std::string& workingDirectory, bool stdoutConsole, bool stdinConsole,
                   std::map<char, std::string> drives)
    : ownFiles(makeHostFiles(std::move(drives), workingDirectory)),
      files(*ownFiles),
      streams(stdoutConsole, stdinConsole) {}

platform::Platform TestHost::platform() {
  return platform::Platform{files, screen, keyboard, clock, streams, system};
}

int TestHost::run() {
  auto p = platform();
  return control::runProgram(p);
}

}  // namespace tiercopy::testing
