#include "runtime/values/text.hpp"

#include <new>

#include "platform/allocation_hook.hpp"

namespace tiercopy::runtime {

Status growBuffer(Text& buffer, std::size_t size, std::uint16_t number, CallSite where) {
  // Doubling, as the string itself grows, keeps a buffer growing byte by
  // byte from asking often; where the doubled block is not to be had, the
  // room asked for will do. The block is asked for where a refusal can be
  // told, then handed back for the string to take at once.
  std::size_t room = 2 * buffer.capacity();
  void* probe = size < room ? platform::allocateFailable(room + 1) : nullptr;
  if (probe == nullptr) probe = platform::allocateFailable((room = size) + 1);
  if (probe == nullptr) return fail(number, where);
  ::operator delete(probe);
  // A fresh string, since reserve on this one would double all the same.
  Text grown;
  grown.reserve(room);
  grown.append(buffer);
  buffer.swap(grown);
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
  if (text.empty() || count < 0) return fail(errors::IllegalFunctionCall, where);
  Text repeated;
  TIERCOPY_TRY(makeTextRoom(repeated, static_cast<std::size_t>(count), where));
  repeated.assign(static_cast<std::size_t>(count), text.front());
  return repeated;
}

Status checkJoinLength(std::string_view a, std::string_view b, CallSite where) {
  if (a.size() + b.size() > kMaxTextLength) return fail(errors::IllegalFunctionCall, where);
  return {};
}

Outcome<Text> joinTexts(std::string_view a, std::string_view b, CallSite where) {
  TIERCOPY_TRY(checkJoinLength(a, b, where));
  Text joined;
  TIERCOPY_TRY(makeTextRoom(joined, a.size() + b.size(), where));
  joined.append(a);
  joined.append(b);
  return joined;
}


void exchangeTexts(Text& a, Text& b) noexcept { a.swap(b); }

}  // namespace tiercopy::runtime
