/*
 * Serves the console keyboard, local clock and standard output of a Windows process through Win32
 * calls, with a few process-wide settings beside them. The streams object takes its output handle
 * and both console answers once, at construction, so a later change of the standard handles goes
 * unnoticed. The keyboard fetches the input handle at each call.
 */
#include "platform/win32/win32_host.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace tiercopy::platform::win32 {

namespace {

// GetConsoleMode succeeds only on a console, so a file or a pipe gives false.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Shift, Ctrl, Alt and the lock keys alone are no key press.
bool isModifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
  }
}

// A nonzero answer marks the event as handled and keeps the default handler from ending the
// process; a close event gives 0 and still reaches it.
BOOL WINAPI ignoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

void Win32Keyboard::pause() { ::Sleep(100); }

void Win32Keyboard::discardTypeahead() { ::FlushConsoleInputBuffer(::GetStdHandle(STD_INPUT_HANDLE)); }

void Win32Keyboard::waitKey() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  const bool haveMode = ::GetConsoleMode(input, &saved) != 0;
  // Without line input the key arrives at once; without processed input
  // Ctrl+C is a key like any other.
  if (haveMode) ::SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT));
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    // A failed read, as with redirected input, ends the wait instead of looping forever.
    if (!::ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !isModifier(record.Event.KeyEvent.wVirtualKeyCode)) {
      break;
    }
  }
  if (haveMode) ::SetConsoleMode(input, saved);
}

DateTime Win32Clock::now() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  DateTime result;
  result.year = local.wYear;
  result.month = local.wMonth;
  result.day = local.wDay;
  result.hour = local.wHour;
  result.minute = local.wMinute;
  result.second = local.wSecond > 59 ? 59 : local.wSecond;
  // Rounded down to 0 to 99: 987 milliseconds give 98.
  result.hundredths = local.wMilliseconds / 10;
  return result;
}

Win32Streams::Win32Streams()
    : stdout_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      stdoutIsConsole_(isConsole(stdout_)),
      stdinIsConsole_(isConsole(::GetStdHandle(STD_INPUT_HANDLE))) {}

void Win32Streams::writeStdout(std::string_view bytes) {
  if (stdout_ == nullptr || stdout_ == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD put = 0;
    // What the system does not take (a closed pipe, a full disk) is lost.
    if (!::WriteFile(stdout_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0) return;
    // WriteFile may take fewer bytes than offered; the loop offers the rest.
    bytes.remove_prefix(put);
  }
}

void reportDriveFaultsQuietly() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

void ignoreBreaks() { ::SetConsoleCtrlHandler(ignoreBreak, TRUE); }

std::string processDirectory() {
  // This size counts the terminating null and the second call's result does not: C:\DOS gives 7,
  // then 6, and the resize drops the null.
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring directory(size, L'\0');
  directory.resize(::GetCurrentDirectoryW(size, directory.data()));
  return utf8FromWide(directory);
}

}  // namespace tiercopy::platform::win32
