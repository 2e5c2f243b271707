/*
 * Turns a name into a full path in one form: an upper-case drive, backslashes as separators, no
 * dot components, and parts shaped by the platform's rule. This common form lets open channels be
 * compared by name and lets a delete split off its pattern. The drive is settled first, then the
 * current directory for a relative name, then the components, and the length is checked on the
 * finished path.
 */
#include "fileio/channels/file_names.hpp"

#include <array>
#include <vector>

#include "fileio/failures/failure.hpp"
#include "platform/dos_name.hpp"

namespace tiercopy::fileio {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isWildcard(char c) { return c == '*' || c == '?'; }

}  // namespace

// The case of the letters does not matter and text may follow the colon: com1:9600 is a device,
// COM1 without a colon is not.
bool isDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kDevices{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                            "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() < 5 || name[4] != ':') return false;
  std::string head;
  for (char c : name.substr(0, 4)) head += upper(c);
  for (auto device : kDevices) {
    if (head == device) return true;
  }
  return false;
}

std::string normaliseName(std::string_view name, NameUse use, platform::Files& host) {
  if (name.empty()) raise(use == NameUse::Open ? errors::BadFileNameOrNumber : errors::FileNotFound);

  char drive;
  std::string_view rest;
  if (name.size() >= 2 && name[1] == ':') {
    drive = upper(name[0]);
    rest = name.substr(2);
  } else {
    auto current = host.currentDrive();
    if (!current) raise(errors::DeviceUnavailable);
    drive = *current;
    rest = name;
  }
  if (drive < 'A' || drive > 'Z') raise(errors::DeviceUnavailable);

  std::string full;
  // A name without a leading separator starts from the current directory of its own drive: with
  // DOS\BAT current on C, C:X.TXT becomes \DOS\BAT\X.TXT.
  if (rest.empty() || !isSeparator(rest.front())) {
    auto directory = host.currentDirectory(drive);
    if (!directory) raise(errors::DeviceUnavailable);
    full = directory->empty() ? "\\" : "\\" + *directory + "\\";
  }
  full.append(rest);

  for (char c : full) {
    if (platform::isForbiddenNameByte(static_cast<unsigned char>(c))) raise(errors::BadFileName);
    // A delete keeps its wildcards, since they form the pattern for the directory search.
    if (use == NameUse::Open && isWildcard(c)) raise(errors::BadFileName);
  }

  // full begins with a separator, so the first piece is empty.
  struct Component {
    char bytes[platform::kMaxShapedLength];
    std::size_t length;
  };
  std::vector<Component> components;
  components.reserve(16);
  std::size_t start = 1;
  // Runs one step past the last character, so the end of the name closes the last component as a
  // separator would.
  for (std::size_t i = 1; i <= full.size(); ++i) {
    if (i != full.size() && !isSeparator(full[i])) continue;
    std::string_view component(full.data() + start, i - start);
    start = i + 1;
    if (component == ".") continue;
    // Drops the component before it: \A\B\..\C becomes \A\C. Going above the root is refused.
    if (component == "..") {
      if (components.empty()) raise(errors::BadFileName);
      components.pop_back();
      continue;
    }
    Component shaped{};
    // Doubled or trailing separators give an empty component, which is kept with length 0 and
    // comes out as a bare backslash. A component that has text but shapes to length 0 is a bad
    // name.
    if (!component.empty()) {
      shaped.length = platform::shapeComponentInto(component, shaped.bytes);
      if (shaped.length == 0) raise(errors::BadFileName);
    }
    components.push_back(shaped);
  }

  std::string normalised{drive, ':'};
  normalised.reserve(full.size() + 4);
  // Reached when the dots cancel everything, as in \A\.., and gives the root.
  if (components.empty()) normalised += '\\';
  for (const auto& component : components) {
    normalised += '\\';
    normalised.append(component.bytes, component.length);
  }
  if (normalised.size() > kMaxNormalisedLength) raise(errors::BadFileName);
  return normalised;
}

}  // namespace tiercopy::fileio
