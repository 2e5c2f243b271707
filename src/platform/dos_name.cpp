#include "platform/dos_name.hpp"

#include <array>
#include <string_view>

namespace tiercopy::platform {

namespace {
constexpr std::array<bool, 256> kForbidden = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 0x20; ++byte) table[static_cast<std::size_t>(byte)] = true;
  for (char c : std::string_view("\"+,:;<=>[]|")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();
}  // namespace

bool isForbiddenNameByte(unsigned char byte) { return kForbidden[byte]; }

std::size_t shapeComponentInto(std::string_view component, char (&out)[kMaxShapedLength]) {
  if (component.empty() || component.front() == '.') return 0;
  std::size_t length = 0;
  std::size_t baseLength = 0;
  std::size_t extensionLength = 0;
  bool inExtension = false;
  for (char raw : component) {
    auto byte = static_cast<unsigned char>(raw);
    if (isForbiddenNameByte(byte) || byte == '\\' || byte == '/') return 0;
    char c = (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : raw;
    if (c == '.') {
      if (inExtension) return 0;
      inExtension = true;
      out[length++] = '.';
      continue;
    }
    if (!inExtension) {
      if (baseLength < 8) {
        ++baseLength;
        out[length++] = c;
        continue;
      }
      inExtension = true;
      out[length++] = '.';
    }
    if (extensionLength < 3) {
      ++extensionLength;
      out[length++] = c;
    }
  }
  return length;
}

std::optional<std::string> shapeComponent(std::string_view component) {
  char shaped[kMaxShapedLength];
  std::size_t length = shapeComponentInto(component, shaped);
  if (length == 0) return std::nullopt;
  return std::string(shaped, length);
}

bool hasDosForm(std::string_view hostName, std::string_view form) {
  // Most names differ in their first character already.
  if (hostName.empty() || form.empty()) return false;
  char first = hostName.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  if (first != form.front()) return false;
  char shaped[kMaxShapedLength];
  std::size_t length = shapeComponentInto(hostName, shaped);
  return length != 0 && std::string_view(shaped, length) == form;
}

}  // namespace tiercopy::platform
