#include "runtime/channels/file_names.hpp"

#include <array>

#include "runtime/failures/failure.hpp"
#include "platform/ascii.hpp"
#include "platform/dos_name.hpp"

namespace tiercopy::runtime {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isWildcard(char c) { return c == '*' || c == '?'; }

void checkBytes(std::string_view bytes, NameUse use) {
  for (char c : bytes) {
    if (platform::isForbiddenNameByte(static_cast<unsigned char>(c))) raise(errors::BadFileName);
    if (use == NameUse::Open && isWildcard(c)) raise(errors::BadFileName);
  }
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

std::string normaliseName(std::string_view name, NameUse use, platform::Files& host) {
  if (name.empty()) raise(use == NameUse::Open ? errors::BadFileNameOrNumber : errors::FileNotFound);

  char drive;
  std::string_view rest;
  if (name.size() >= 2 && name[1] == ':') {
    drive = platform::upperAscii(name[0]);
    rest = name.substr(2);
  } else {
    auto current = host.currentDrive();
    if (!current) raise(errors::DeviceUnavailable);
    drive = *current;
    rest = name;
  }
  if (drive < 'A' || drive > 'Z') raise(errors::DeviceUnavailable);

  // The current directory comes in DOS form already: it is checked, not shaped again.
  std::string normalised{drive, ':'};
  std::string_view tail = rest;
  if (rest.empty() || !isSeparator(rest.front())) {
    auto directory = host.currentDirectory(drive);
    if (!directory) raise(errors::DeviceUnavailable);
    checkBytes(*directory, use);
    normalised.reserve(3 + directory->size() + rest.size() + 4);
    if (!directory->empty()) {
      normalised += '\\';
      normalised += *directory;
    }
  } else {
    normalised.reserve(rest.size() + 6);
    tail.remove_prefix(1);
  }
  checkBytes(tail, use);

  // Each piece between separators is a component; an empty one stays.
  for (;;) {
    std::size_t end = 0;
    while (end < tail.size() && !isSeparator(tail[end])) ++end;
    const std::string_view component = tail.substr(0, end);
    if (component == "..") {
      if (normalised.size() == 2) raise(errors::BadFileName);
      normalised.resize(normalised.rfind('\\'));
    } else if (component != ".") {
      char shaped[platform::kMaxShapedLength];
      std::size_t length = 0;
      if (!component.empty()) {
        length = platform::shapeComponentInto(component, shaped);
        if (length == 0) raise(errors::BadFileName);
      }
      normalised += '\\';
      normalised.append(shaped, length);
    }
    if (end == tail.size()) break;
    tail.remove_prefix(end + 1);
  }
  if (normalised.size() == 2) normalised += '\\';
  if (normalised.size() > kMaxNormalisedLength) raise(errors::BadFileName);
  return normalised;
}

}  // namespace tiercopy::runtime
