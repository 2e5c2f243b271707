#include "platform/dos_name.hpp"

#include <cstring>

namespace tiercopy::platform {

bool isForbiddenNameByte(unsigned char byte) {
  return byte < 0x20 || (byte != 0 && std::strchr("\"+,:;<=>[]|", byte) != nullptr);
}

std::optional<std::string> shapeComponent(std::string_view component) {
  if (component.empty() || component.front() == '.') return std::nullopt;
  std::string shaped;
  std::size_t baseLength = 0;
  std::size_t extensionLength = 0;
  bool inExtension = false;
  for (char raw : component) {
    auto byte = static_cast<unsigned char>(raw);
    if (isForbiddenNameByte(byte) || byte == '\\' || byte == '/') return std::nullopt;
    char c = (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : raw;
    if (c == '.') {
      if (inExtension) return std::nullopt;
      inExtension = true;
      shaped += '.';
      continue;
    }
    if (!inExtension) {
      if (baseLength == 8) {
        inExtension = true;
        shaped += '.';
      } else {
        ++baseLength;
        shaped += c;
        continue;
      }
    }
    if (extensionLength < 3) {
      ++extensionLength;
      shaped += c;
    }
  }
  return shaped;
}

}  // namespace tiercopy::platform
