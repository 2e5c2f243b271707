/*
 * Turns host file names into upper-case eight-and-three forms and compares names in that form. One
 * shaping loop writes into a caller's buffer and also serves the string version; its twin hands
 * each character to a callback, so a comparison can stop at the first difference. Both must apply
 * the same rules, or a form shaped by one would not be recognised by the other. Pattern matching
 * takes a separate path through blank-padded eleven-byte fields and refuses no byte.
 */
#include "platform/dos_name.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/ascii.hpp"

namespace tiercopy::platform {

namespace {

// Name and extension padded with blanks, as a directory search compares them.
std::array<char, 11> searchForm(std::string_view name, bool expandStars) {
  // The point is not stored: "A*.C" as a pattern becomes A, seven question marks, C and two
  // blanks.
  std::array<char, 11> form;
  form.fill(' ');
  auto point = name.find('.');
  std::string_view base = name.substr(0, point);
  std::string_view extension = point == std::string_view::npos ? "" : name.substr(point + 1);
  auto fill = [&](std::string_view part, std::size_t offset, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      if (expandStars && part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) form[offset + j] = '?';
        // Whatever follows a star in the same part is ignored, so "A*B" fills the base just as
        // "A*" does.
        return;
      }
      form[offset + i] = upperAscii(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(extension, 8, 3);
  return form;
}

}  // namespace

namespace {

// Shapes a component byte by byte into out(c), which may stop it by
// returning false; false when the component has no shape or out stopped.
template <class Out>
bool shapeEach(std::string_view component, Out&& out) {
  if (component.empty() || component.front() == '.') return false;
  std::size_t baseLength = 0;
  std::size_t extensionLength = 0;
  bool inExtension = false;
  for (char raw : component) {
    auto byte = static_cast<unsigned char>(raw);
    if (isForbiddenNameByte(byte) || byte == '\\' || byte == '/') return false;
    const char c = upperAscii(raw);
    if (c == '.') {
      if (inExtension) return false;
      inExtension = true;
      if (!out('.')) return false;
      continue;
    }
    if (!inExtension) {
      if (baseLength < 8) {
        ++baseLength;
        if (!out(c)) return false;
        continue;
      }
      // A ninth base character opens the extension itself, so "ABCDEFGHI" gives "ABCDEFGH.I". The
      // inserted point counts as the only one allowed: a real point later on refuses the name.
      inExtension = true;
      if (!out('.')) return false;
    }
    if (extensionLength < 3) {
      ++extensionLength;
      if (!out(c)) return false;
    }
  }
  return true;
}

}  // namespace

// The buffer holds at most 8 + 1 + 3 characters and gets no terminating zero; only the returned
// length marks the end.
std::size_t shapeComponentInto(std::string_view component, char (&out)[kMaxShapedLength]) {
  // shapeEach written out: every name of a run is shaped here.
  const char* at = component.data();
  const char* const end = at + component.size();
  if (at == end || *at == '.') return 0;
  std::size_t length = 0;
  std::size_t baseLength = 0;
  std::size_t extensionLength = 0;
  bool inExtension = false;
  for (; at != end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (isForbiddenNameByte(byte) || byte == '\\' || byte == '/') return 0;
    const char c = upperAscii(*at);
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
    // Characters past the third are dropped, but the loop runs on, so a forbidden byte or second
    // point there still refuses the name.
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

// The form must already be in upper case, since only the host name is converted.
bool hasDosForm(std::string_view hostName, std::string_view form) {
  // Most names of a directory differ in their first byte already.
  if (hostName.empty() || form.empty() || upperAscii(hostName.front()) != form.front()) return false;
  // Compared while shaping, so that a difference ends it.
  std::size_t length = 0;
  const bool same = shapeEach(hostName, [&](char c) {
    if (length == form.size() || form[length] != c) return false;
    ++length;
    return true;
  });
  // The length check rejects a host name whose shape is merely the beginning of the form, such as
  // "AB" against "ABC".
  return same && length == form.size() && length != 0;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
  auto wanted = searchForm(pattern, true);
  auto actual = searchForm(name, false);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // A question mark also accepts the blank padding, so "A?" matches "A".
    if (wanted[i] != '?' && wanted[i] != actual[i]) return false;
  }
  return true;
}

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool hasOneHostSpelling(std::string_view form) {
  for (char c : form) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*' || c == '?') return false;
  }
  const auto point = form.find('.');
  if (point == std::string_view::npos) return true;
  const std::size_t extension = form.size() - point - 1;
  // "1.234" could be cut from "1.2345", and "12345678.9" also comes from "123456789"; "12345678"
  // alone has no longer source, as a ninth character would show up in the extension.
  return extension < 3 && !(point == 8 && extension > 0);
}

}  // namespace tiercopy::platform
