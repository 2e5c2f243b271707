/*
 * Turns the text of a setting into a checked value, or gives nothing when any part is wrong.
 */
#include "bridge/setting_values.hpp"

#include "bridge/settings.hpp"
#include "platform/ascii.hpp"

namespace tiercopy::bridge {

std::optional<std::pair<char, std::string>> driveValue(std::string_view text) {
  if (text.size() < 3 || text[1] != '=') return std::nullopt;
  const char letter = platform::upperAscii(text[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return std::make_pair(letter, std::string(text.substr(2)));
}

std::optional<int> lookValue(std::string_view text) {
  // At most nine digits keep value at 999999999 or below, so an int cannot overflow before the
  // range is tested.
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
