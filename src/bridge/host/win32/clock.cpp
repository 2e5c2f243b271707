/*
 * Supplies the time and writes log text to the standard handles, with line feeds sent as CR LF.
 */
#include "bridge/host/win32/clock.hpp"

#include <windows.h>

#include <cstdio>

namespace tiercopy::bridge::win32 {

namespace {
void writeAll(DWORD which, std::string_view bytes) {
  HANDLE stream = ::GetStdHandle(which);
  DWORD put = 0;
  // A process without a console may have no such stream; its text is then dropped.
  if (stream != nullptr && stream != INVALID_HANDLE_VALUE)
    ::WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
}
}  // namespace

// Counts from system start, so it serves for measuring spans and does not jump when the wall clock
// is set.
std::int64_t Clock::nowMs() { return static_cast<std::int64_t>(::GetTickCount64()); }

std::string Clock::localTimeText() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return text;
}

// CR LF: the log is a Windows text file.
void StandardLog::line(std::string_view text) {
  std::string whole(text);
  whole += "\r\n";
  writeAll(STD_ERROR_HANDLE, whole);
}

void StandardLog::out(std::string_view text) {
  std::string whole;
  // "a\nb" goes out as "a\r\nb".
  for (char c : text) {
    if (c == '\n') whole += '\r';
    whole += c;
  }
  writeAll(STD_OUTPUT_HANDLE, whole);
}

}  // namespace tiercopy::bridge::win32
