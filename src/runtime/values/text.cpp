#include "runtime/values/text.hpp"

#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

Text trimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return Text(text.substr(0, end));
}

Text trimLeadingBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return Text(text.substr(start));
}

std::string_view skipFieldLead(std::string_view field) {
  std::size_t start = 0;
  while (start < field.size() && (field[start] == ' ' || field[start] == '\t' || field[start] == '\n')) ++start;
  return field.substr(start);
}

Text fieldText(const std::uint8_t* field, std::size_t length) {
  return Text(reinterpret_cast<const char*>(field), length);
}

std::int16_t characterCode(std::string_view text, CallSite where) {
  if (text.empty()) raise(errors::IllegalFunctionCall, where);
  return static_cast<std::int16_t>(static_cast<unsigned char>(text.front()));
}

Text repeatedText(std::int16_t count, std::string_view text, CallSite where) {
  if (text.empty() || count < 0) raise(errors::IllegalFunctionCall, where);
  return Text(static_cast<std::size_t>(count), text.front());
}

Text joinTexts(std::string_view a, std::string_view b, CallSite where) {
  if (a.size() + b.size() > kMaxTextLength) raise(errors::IllegalFunctionCall, where);
  Text joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}


void exchangeTexts(Text& a, Text& b) noexcept { a.swap(b); }

}  // namespace tiercopy::runtime
