// ASCII case, the only case DOS names know: bytes above 7Fh keep theirs.
#pragma once

#include <cstddef>
#include <string_view>

namespace tiercopy::platform {

constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A text with its ASCII letters in upper case; any string type with char elements.
template <class Text>
Text upperAsciiText(Text text) {
  for (char& c : text) c = upperAscii(c);
  return text;
}

// Whether two names are the same but for the case of their ASCII letters.
constexpr bool sameCaseAside(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace tiercopy::platform
