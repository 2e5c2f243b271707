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

// Room for size bytes in a buffer whose length comes from a file, taken so
// that a system without the memory fails as a value, not a crash: 7 for a
// buffer that is no text value (a name being normalised), 14 for a text
// value, when the store of texts has no room.
Status growBuffer(Text& buffer, std::size_t size, std::uint16_t number, CallSite where);
inline Status makeRoom(Text& buffer, std::size_t size, CallSite where = CallSite::current()) {
  if (size <= buffer.capacity()) return {};
  return growBuffer(buffer, size, errors::OutOfMemory, where);
}
inline Status makeTextRoom(Text& text, std::size_t size, CallSite where = CallSite::current()) {
  if (size <= text.capacity()) return {};
  return growBuffer(text, size, errors::OutOfStringSpace, where);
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
Status checkJoinLength(std::string_view a, std::string_view b, CallSite where = CallSite::current());
Outcome<Text> joinTexts(std::string_view a, std::string_view b, CallSite where = CallSite::current());
void exchangeTexts(Text& a, Text& b) noexcept;

}  // namespace tiercopy::runtime
