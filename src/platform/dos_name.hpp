// Eight-and-three shaping of one path component, shared by the file-name
// rules and by the host's DOS form of its own names.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tiercopy::platform {

// Upper-cases a to z and shapes the component: up to eight characters, a point
// inserted before a ninth, at most three in the extension. Nothing when the
// component is "." or "..", begins with a point, holds a second point, or holds
// a byte below 20h or one of " + , : ; < = > [ ] | \ /.
std::optional<std::string> shapeComponent(std::string_view component);

// The same into a buffer, without allocating; 0 when there is no shape.
inline constexpr std::size_t kMaxShapedLength = 12;
std::size_t shapeComponentInto(std::string_view component, char (&out)[kMaxShapedLength]);

// Whether a host name's DOS form is the given one.
bool hasDosForm(std::string_view hostName, std::string_view form);

// Control bytes and " + , : ; < = > [ ] |: a table, asked for every byte of every name.
inline constexpr std::array<bool, 256> kForbiddenNameBytes = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 0x20; ++byte) table[static_cast<std::size_t>(byte)] = true;
  for (char c : std::string_view("\"+,:;<=>[]|")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

inline bool isForbiddenNameByte(unsigned char byte) { return kForbiddenNameBytes[byte]; }

// Whether a DOS file name matches a pattern with * and ?, the way a DOS
// directory search does (name and extension matched apart, * fills its part).
bool matchesPattern(std::string_view name, std::string_view pattern);

bool hasWildcard(std::string_view name);

// Whether a shaped component is the DOS form of no host name but itself: it
// holds no letter and no wildcard, and no longer host name is cut to it (a
// full eight-character name with an extension, or a three-character
// extension, can come from a longer one).
bool hasOneHostSpelling(std::string_view form);

}  // namespace tiercopy::platform
