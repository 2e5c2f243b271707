// Text values: counted byte strings of at most 32,767 bytes, and the
// operations that reshape them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 32767;

// Room for size bytes in a text whose length comes from a file, taken so
// that a system without the memory gives 7 (as a value, not a crash).
Status growText(Text& text, std::size_t size, CallSite where);
inline Status makeRoom(Text& text, std::size_t size, CallSite where = CallSite::current()) {
  if (size <= text.capacity()) return {};
  return growText(text, size, where);
}

// Views of a text without its trailing or leading blanks.
std::string_view withoutTrailingBlanks(std::string_view text);
std::string_view withoutLeadingBlanks(std::string_view text);
Text trimTrailingBlanks(std::string_view text);
Text trimLeadingBlanks(std::string_view text);
// A scanned field without the blanks, tabs and LF bytes that lead it, which
// neither a number nor a text field keeps.
std::string_view skipFieldLead(std::string_view field);
Text fieldText(const std::uint8_t* field, std::size_t length);
// Fails with 5 for an empty text.
Outcome<std::int16_t> characterCode(std::string_view text, CallSite where = CallSite::current());
// Fails with 5 for an empty text or a negative count.
Outcome<Text> repeatedText(std::int16_t count, std::string_view text, CallSite where = CallSite::current());
// Fails with 5 when the result would exceed 32,767 bytes.
Outcome<Text> joinTexts(std::string_view a, std::string_view b, CallSite where = CallSite::current());
void exchangeTexts(Text& a, Text& b) noexcept;

}  // namespace tiercopy::runtime
