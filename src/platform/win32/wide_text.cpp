/*
 * Converts text by asking the system twice: once without a buffer to learn the length, then again
 * to fill a string of that length. Empty text is answered before any call, because the system
 * functions treat a length of zero as an error. Only oemFromWide() can refuse a text.
 */
#include "platform/win32/wide_text.hpp"

#include <windows.h>

namespace tiercopy::platform::win32 {

namespace {

std::wstring toWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  // Passing the length instead of -1 keeps a terminating null out of the count and so out of the
  // result.
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
  return text;
}

}  // namespace

std::wstring wideFromOem(std::string_view bytes) { return toWide(CP_OEMCP, bytes); }

std::wstring wideFromUtf8(std::string_view bytes) { return toWide(CP_UTF8, bytes); }

std::optional<std::string> oemFromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  BOOL defaulted = FALSE;
  // Without WC_NO_BEST_FIT_CHARS the system could put in a lookalike character, and the name would
  // then stand for another file. With it, a character that has no OEM form sets defaulted, and the
  // text is refused before it is converted.
  const int length = ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0,
                                           nullptr, &defaulted);
  if (length <= 0 || defaulted) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), length, nullptr,
                        nullptr);
  return bytes;
}

std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace tiercopy::platform::win32
