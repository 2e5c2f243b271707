/*
 * Trims, copies, repeats and joins byte texts. Trimming works on views into the argument's bytes,
 * and the Text forms copy the result. Functions that build a text of computed length call makeRoom
 * first, which turns to growText when the capacity is too small, so a refusal of memory comes back
 * as a failure before any bytes are written.
 */
#include "runtime/values/text.hpp"

#include <new>

#include "platform/allocation_hook.hpp"

namespace tiercopy::runtime {

// With a capacity of 15, a size of 20 reserves 30 and a size of 100 reserves 100.
Status growText(Text& text, std::size_t size, CallSite where) {
  // Grows as the string itself would, so a text growing byte by byte asks seldom.
  const std::size_t wanted = size > 2 * text.capacity() ? size : 2 * text.capacity();
  // The block is asked for where a refusal can be told, then handed back for
  // the string to take at once.
  void* probe = platform::allocateFailable(wanted + 1);
  if (probe == nullptr) return fail(errors::OutOfMemory, where);
  ::operator delete(probe);
  text.reserve(wanted);
  return {};
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

Text trimTrailingBlanks(std::string_view text) { return Text(withoutTrailingBlanks(text)); }

Text trimLeadingBlanks(std::string_view text) { return Text(withoutLeadingBlanks(text)); }

// A carriage return stops the skip, as other bytes do.
std::string_view skipFieldLead(std::string_view field) {
  std::size_t start = 0;
  while (start < field.size() && (field[start] == ' ' || field[start] == '\t' || field[start] == '\n')) ++start;
  return field.substr(start);
}

Text fieldText(const std::uint8_t* field, std::size_t length) {
  return Text(reinterpret_cast<const char*>(field), length);
}

Outcome<std::int16_t> characterCode(std::string_view text, CallSite where) {
  if (text.empty()) return fail(errors::IllegalFunctionCall, where);
  // Going through unsigned char keeps bytes from 128 up positive: 0xE9 gives 233.
  return static_cast<std::int16_t>(static_cast<unsigned char>(text.front()));
}

Outcome<Text> repeatedText(std::int16_t count, std::string_view text, CallSite where) {
  // A count of 0 is valid and gives an empty text, but an empty source fails even then.
  if (text.empty() || count < 0) return fail(errors::IllegalFunctionCall, where);
  Text repeated;
  TIERCOPY_TRY(makeRoom(repeated, static_cast<std::size_t>(count), where));
  // Repeats the first byte of text and ignores the rest.
  repeated.assign(static_cast<std::size_t>(count), text.front());
  return repeated;
}

Outcome<Text> joinTexts(std::string_view a, std::string_view b, CallSite where) {
  // Tested before room is taken; a sum of exactly 32,767 still passes.
  if (a.size() + b.size() > kMaxTextLength) return fail(errors::IllegalFunctionCall, where);
  Text joined;
  TIERCOPY_TRY(makeRoom(joined, a.size() + b.size(), where));
  joined.append(a);
  joined.append(b);
  return joined;
}


void exchangeTexts(Text& a, Text& b) noexcept { a.swap(b); }

}  // namespace tiercopy::runtime
