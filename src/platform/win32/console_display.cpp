/*
 * Draws straight into a console screen buffer, each call taking effect at once with nothing to
 * flush. Callers count rows and columns from 1 inside the visible window; the constructor records
 * where that window starts in the buffer, and the drawing calls add this offset to reach
 * zero-based buffer cells. The first drawing call sets the colours through begin(), and finish()
 * gives back the attribute found at construction.
 */
#include "platform/win32/console_display.hpp"

#include <windows.h>

namespace tiercopy::platform::win32 {

namespace {

constexpr WORD kLightGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

}  // namespace

ConsoleDisplay::ConsoleDisplay(void* screen, bool owned) : screen_(screen), owned_(owned) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A handle that cannot report a screen buffer, such as one redirected to a file, is no console.
  // It is closed here if owned, and the null left behind keeps the destructor from closing it
  // again.
  if (screen_ == nullptr || !::GetConsoleScreenBufferInfo(screen_, &info)) {
    if (owned_ && screen_ != nullptr) ::CloseHandle(screen_);
    screen_ = nullptr;
    owned_ = false;
    return;
  }
  // Both window edges are inclusive: Left 0 and Right 79 make 80 columns.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns > 0 && rows > 1) {
    columns_ = columns;
    rows_ = rows;
  }
  left_ = info.srWindow.Left;
  top_ = info.srWindow.Top;
  // Turned from buffer cells to window cells counted from 1: with the window's top at 100, buffer
  // row 104 is row 5. The position is taken once, and setCursor() does not update it.
  cursor_ = {info.dwCursorPosition.Y - top_ + 1, info.dwCursorPosition.X - left_ + 1};
  savedAttributes_ = info.wAttributes;
}

ConsoleDisplay::ConsoleDisplay(ConsoleDisplay&& other) noexcept
    : screen_(other.screen_),
      owned_(other.owned_),
      columns_(other.columns_),
      rows_(other.rows_),
      left_(other.left_),
      top_(other.top_),
      cursor_(other.cursor_),
      savedAttributes_(other.savedAttributes_),
      touched_(other.touched_) {
  // Without this both objects would close the same handle.
  other.screen_ = nullptr;
  other.owned_ = false;
}

ConsoleDisplay::~ConsoleDisplay() {
  if (owned_ && screen_ != nullptr) ::CloseHandle(screen_);
}

ConsoleDisplay ConsoleDisplay::forProcess(bool stdoutIsConsole) {
  if (stdoutIsConsole) return ConsoleDisplay(::GetStdHandle(STD_OUTPUT_HANDLE), false);
  HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, while this class marks the lack of a
  // screen with null.
  if (screen == INVALID_HANDLE_VALUE) return ConsoleDisplay(nullptr, false);
  return ConsoleDisplay(screen, true);
}

void ConsoleDisplay::begin() {
  if (touched_) return;
  touched_ = true;
  ::SetConsoleTextAttribute(screen_, kLightGreyOnBlack);
}

// Console output never fails: what the console refuses is left undone.
void ConsoleDisplay::put(int row, int col, std::string_view bytes) {
  if (screen_ == nullptr || bytes.empty()) return;
  begin();
  // Row 1, column 1 is the window's top left cell, hence the minus one. The two calls below
  // address cells directly and leave the console's cursor where it stands.
  const COORD cell{static_cast<SHORT>(left_ + col - 1), static_cast<SHORT>(top_ + row - 1)};
  const auto length = static_cast<DWORD>(bytes.size());
  DWORD done = 0;
  ::WriteConsoleOutputCharacterA(screen_, bytes.data(), length, cell, &done);
  ::FillConsoleOutputAttribute(screen_, kLightGreyOnBlack, length, cell, &done);
}

void ConsoleDisplay::clearRows(int first, int last) {
  if (screen_ == nullptr) return;
  begin();
  for (int row = first; row <= last; ++row) {
    const COORD cell{left_, static_cast<SHORT>(top_ + row - 1)};
    DWORD done = 0;
    ::FillConsoleOutputCharacterA(screen_, ' ', static_cast<DWORD>(columns_), cell, &done);
    ::FillConsoleOutputAttribute(screen_, kLightGreyOnBlack, static_cast<DWORD>(columns_), cell, &done);
  }
}

void ConsoleDisplay::scrollUp(int first, int last) {
  if (screen_ == nullptr) return;
  begin();
  // A single row has nothing to move up, and the source rectangle would be inverted, its top one
  // row below its bottom.
  if (first >= last) {
    clearRows(first, last);
    return;
  }
  // Rows first+1..last move to first..last-1; the cell the move leaves, the
  // last row, is filled with blanks.
  const auto right = static_cast<SHORT>(left_ + columns_ - 1);
  // Buffer rows count from 0, so adding first already points at the region's second row. For rows
  // 3 to 10 with top_ 0, source covers buffer rows 3 to 9 and lands on 2 to 8, which leaves 9 to
  // be blanked.
  const SMALL_RECT source{left_, static_cast<SHORT>(top_ + first), right, static_cast<SHORT>(top_ + last - 1)};
  const SMALL_RECT clip{left_, static_cast<SHORT>(top_ + first - 1), right, static_cast<SHORT>(top_ + last - 1)};
  const COORD destination{left_, static_cast<SHORT>(top_ + first - 1)};
  CHAR_INFO blank{};
  blank.Char.AsciiChar = ' ';
  blank.Attributes = kLightGreyOnBlack;
  ::ScrollConsoleScreenBufferA(screen_, &source, &clip, destination, &blank);
}

void ConsoleDisplay::setCursor(int row, int col) {
  if (screen_ == nullptr) return;
  begin();
  ::SetConsoleCursorPosition(screen_, COORD{static_cast<SHORT>(left_ + col - 1), static_cast<SHORT>(top_ + row - 1)});
}

void ConsoleDisplay::finish() {
  if (!touched_) return;
  ::SetConsoleTextAttribute(screen_, savedAttributes_);
}

}  // namespace tiercopy::platform::win32
