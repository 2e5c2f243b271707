/*
 * Turns the text of a setting into its value, or into nothing when the text does not fit, without
 * keeping any state.
 */
#include "bridge/setting_values.hpp"

#include "bridge/settings.hpp"

namespace tiercopy::bridge {

std::optional<std::pair<char, std::string>> driveValue(std::string_view text) {
  // Three characters at least, so "C=" without a folder is refused.
  if (text.size() < 3 || text[1] != '=') return std::nullopt;
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return std::make_pair(letter, std::string(text.substr(2)));
}

std::optional<int> lookValue(std::string_view text) {
  // Nine digits at most, so the value cannot overflow a 32-bit int below.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kMinLookMs || value > kMaxLookMs) return std::nullopt;
  return value;
}

}  // namespace tiercopy::bridge
