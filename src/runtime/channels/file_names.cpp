#include "runtime/channels/file_names.hpp"

#include <algorithm>
#include <array>

#include "platform/ascii.hpp"
#include "platform/blank_padding.hpp"
#include "platform/dos_name.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isWildcard(char c) { return c == '*' || c == '?'; }

bool badBytes(std::string_view bytes, NameUse use) {
  for (char c : bytes) {
    if (platform::isForbiddenNameByte(static_cast<unsigned char>(c))) return true;
    if (use == NameUse::Open && isWildcard(c)) return true;
  }
  return false;
}

// What the name can grow to: each component takes a separator and at most
// one eight-and-three name, so a long name that DOS refuses asks for no
// more room than a short one.
std::size_t longestNormalised(std::size_t directory, std::string_view rest) {
  std::size_t longest = 3 + directory;
  std::size_t component = 0;
  for (char c : rest) {
    if (isSeparator(c)) {
      longest += 1 + std::min(component + 1, platform::kMaxShapedLength);
      component = 0;
    } else {
      ++component;
    }
  }
  return longest + 1 + std::min(component + 1, platform::kMaxShapedLength);
}

}  // namespace

bool isDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kDevices{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                            "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() < 5 || name[4] != ':') return false;
  std::string head;
  for (char c : name.substr(0, 4)) head += platform::upperAscii(c);
  for (auto device : kDevices) {
    if (head == device) return true;
  }
  return false;
}

Outcome<std::string> normaliseName(std::string_view name, NameUse use, platform::Files& host, CallSite where) {
  if (name.empty()) return fail(use == NameUse::Open ? errors::BadFileNameOrNumber : errors::FileNotFound, where);

  char drive;
  std::string_view rest;
  if (name.size() >= 2 && name[1] == ':') {
    drive = platform::upperAscii(name[0]);
    rest = name.substr(2);
  } else {
    auto current = host.currentDrive();
    if (!current) return fail(errors::DeviceUnavailable, where);
    drive = *current;
    rest = name;
  }
  if (drive < 'A' || drive > 'Z') return fail(errors::DeviceUnavailable, where);

  // The current directory comes in DOS form already: it is checked, not shaped again.
  std::string normalised{drive, ':'};
  std::string_view tail = rest;
  if (rest.empty() || !isSeparator(rest.front())) {
    auto directory = host.currentDirectory(drive);
    if (!directory) return fail(errors::DeviceUnavailable, where);
    if (badBytes(*directory, use)) return fail(errors::BadFileName, where);
    TIERCOPY_TRY(makeRoom(normalised, longestNormalised(directory->size(), rest), where));
    if (!directory->empty()) {
      normalised += '\\';
      normalised += *directory;
    }
  } else {
    TIERCOPY_TRY(makeRoom(normalised, longestNormalised(0, rest), where));
    tail.remove_prefix(1);
  }
  if (badBytes(tail, use)) return fail(errors::BadFileName, where);

  // Each piece between separators is a component; an empty one stays.
  for (;;) {
    std::size_t end = 0;
    while (end < tail.size() && !isSeparator(tail[end])) ++end;
    const std::string_view component = tail.substr(0, end);
    if (component == "..") {
      if (normalised.size() == 2) return fail(errors::BadFileName, where);
      normalised.resize(normalised.rfind('\\'));
    } else if (component != ".") {
      char shaped[platform::kMaxShapedLength];
      std::size_t length = 0;
      if (!component.empty()) {
        length = platform::shapeComponentInto(component, shaped);
        if (length == 0) return fail(errors::BadFileName, where);
      }
      normalised += '\\';
      normalised.append(shaped, length);
    }
    if (end == tail.size()) break;
    tail.remove_prefix(end + 1);
  }
  if (normalised.size() == 2) normalised += '\\';
  if (normalised.size() > kMaxNormalisedLength) return fail(errors::BadFileName, where);
  return normalised;
}

bool leadToOneFile(std::string_view a, std::string_view b) {
  return platform::sameUnpadded(a, b);
}

bool mayLeadTo(std::string_view name, std::string_view normalised) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  std::size_t start = name.size();
  while (start > 0 && !isSeparator(name[start - 1])) --start;
  const std::string_view last = name.substr(start);
  // "." and ".." take their component from further up.
  if (last.empty() || last == "." || last == "..") return true;
  char shaped[platform::kMaxShapedLength];
  const std::size_t length = platform::shapeComponentInto(last, shaped);
  // A component without a shape makes the name fail to normalise.
  if (length == 0) return false;
  return platform::sameUnpaddedComponent({shaped, length}, normalised.substr(normalised.rfind('\\') + 1));
}

}  // namespace tiercopy::runtime
