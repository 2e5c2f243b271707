// The console: a screen of C columns and R rows whose rows 1 to R-1 form the
// text window, or, when standard output is not the console, exact bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace tiercopy::runtime {

class Console {
 public:
  Console(platform::Display& display, platform::StdStreams& streams);

  void clearScreen();
  void text(std::string_view item);
  void line(std::string_view item);
  void numberLine(std::int16_t value);
  // Leaves the display's cursor at the console cursor and resets the display.
  void finish();

 private:
  void writeItem(std::string_view item);
  void lineEnd();
  void screenLineEnd();
  void showCursor();
  // Redirected output of one call goes out in one write: a line with its CR LF.
  void flush();

  platform::Display& display_;
  platform::StdStreams& streams_;
  bool redirected_;
  int columns_;
  int rows_;
  int row_ = 1;
  int column_ = 1;
  int outputColumn_ = 1;
  std::string pending_;
};

}  // namespace tiercopy::runtime
