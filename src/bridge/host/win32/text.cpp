/*
 * Converts text through the platform's helpers and turns Windows error codes into phrases that
 * callers can set inside a longer log line.
 */
#include "bridge/host/win32/text.hpp"

#include <windows.h>

#include "platform/win32/wide_text.hpp"

namespace tiercopy::bridge::win32 {

std::wstring wide(const std::string& text) { return platform::win32::wideFromUtf8(text); }

std::string narrow(const std::wstring& text) { return platform::win32::utf8FromWide(text); }

std::string errorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // A code without a system message still yields words, made from its number.
  std::wstring text = length > 0 ? std::wstring(buffer, length) : L"error " + std::to_wstring(code);
  if (buffer != nullptr) ::LocalFree(buffer);
  // "Access is denied." and its line break become "Access is denied", ready for more text.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.' || text.back() == L' '))
    text.pop_back();
  return narrow(text);
}

}  // namespace tiercopy::bridge::win32
