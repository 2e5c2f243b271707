/*
 * Places items either on the display, at a row and column kept here, or in pending_, which flush
 * sends to standard output. The choice is made once, in the constructor, from whether standard
 * output is the console. Each way has its own column count, column_ or outputColumn_, and
 * writeItem uses it to decide whether an item should begin on a new line. Text and line end with
 * flush, so no bytes stay pending between calls.
 */
#include "runtime/console/console.hpp"

#include <algorithm>

#include "runtime/values/number_text.hpp"

namespace tiercopy::runtime {

// At least one column and two rows are assumed: the text window ends at rows_ - 1, and the clamps
// below need an upper bound of 1 or more.
Console::Console(platform::Display& display, platform::StdStreams& streams)
    : display_(display),
      streams_(streams),
      redirected_(!streams.stdoutIsConsole()),
      columns_(std::max(1, display.columns())),
      rows_(std::max(2, display.rows())) {
  auto [row, column] = display.cursor();
  row_ = std::clamp(row, 1, rows_ - 1);
  column_ = std::clamp(column, 1, columns_);
}

void Console::clearScreen() {
  display_.clearRows(1, rows_ - 1);
  display_.clearRows(rows_, rows_);
  row_ = 1;
  column_ = 1;
  display_.setCursor(row_, column_);
}

void Console::text(std::string_view item) {
  writeItem(item);
  flush();
}

void Console::line(std::string_view item) {
  writeItem(item);
  lineEnd();
  flush();
}

void Console::numberLine(std::int16_t value) { line(numberItem(value)); }

void Console::finish() {
  if (!redirected_) showCursor();
  display_.finish();
}

void Console::writeItem(std::string_view item) {
  const int column = redirected_ ? outputColumn_ : column_;
  const auto left = static_cast<std::size_t>(columns_ - (column - 1));
  // With 80 columns and the cursor at column 75, 6 places are left, so an item of 7 bytes starts
  // on the next row. At column 1 a new row would gain nothing, and a long item is split instead.
  if (item.size() > left && column != 1) lineEnd();
  if (redirected_) {
    pending_.append(item);
    outputColumn_ += static_cast<int>(item.size());
    return;
  }
  // Runs that fit in the row give the same screen as placing byte by byte.
  while (!item.empty()) {
    // After a full row column_ rests at columns_ + 1, and the row ends only when another byte
    // comes. A line of exactly 80 bytes on 80 columns therefore leaves no empty row behind it.
    if (column_ == columns_ + 1) screenLineEnd();
    auto run = std::min(item.size(), static_cast<std::size_t>(columns_ + 1 - column_));
    display_.put(row_, column_, item.substr(0, run));
    column_ += static_cast<int>(run);
    item.remove_prefix(run);
  }
  showCursor();
}

void Console::lineEnd() {
  if (redirected_) {
    pending_.append("\r\n");
    outputColumn_ = 1;
    return;
  }
  screenLineEnd();
  showCursor();
}

// At the bottom of the window the rows scroll and the cursor row stays; row rows_ takes no part in
// the scroll.
void Console::screenLineEnd() {
  column_ = 1;
  if (row_ >= rows_ - 1) {
    display_.scrollUp(1, rows_ - 1);
    row_ = rows_ - 1;
  } else {
    ++row_;
  }
}

void Console::flush() {
  if (pending_.empty()) return;
  streams_.writeStdout(pending_);
  pending_.clear();
}

// column_ may stand one past the last column, where the display has no place for a cursor.
void Console::showCursor() { display_.setCursor(row_, std::min(column_, columns_)); }

}  // namespace tiercopy::runtime
