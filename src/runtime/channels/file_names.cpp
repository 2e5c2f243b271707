#include "runtime/channels/file_names.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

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
// more room than a short one. Whether it holds a byte no name may hold is
// told on the same pass (a separator is none of them).
std::size_t longestNormalised(std::size_t directory, std::string_view rest, NameUse use, bool& bad) {
  std::size_t longest = 3 + directory;
  std::size_t component = 0;
  bool anyBad = false;
  for (char c : rest) {
    if (isSeparator(c)) {
      longest += 1 + std::min(component + 1, platform::kMaxShapedLength);
      component = 0;
    } else {
      ++component;
      anyBad = anyBad || platform::isForbiddenNameByte(static_cast<unsigned char>(c)) ||
               (use == NameUse::Open && isWildcard(c));
    }
  }
  bad = anyBad;
  return longest + 1 + std::min(component + 1, platform::kMaxShapedLength);
}

}  // namespace

bool isDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kDevices{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                            "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() < 5 || name[4] != ':') return false;
  char head[4];
  for (std::size_t i = 0; i < 4; ++i) head[i] = platform::upperAscii(name[i]);
  for (auto device : kDevices) {
    if (std::string_view(head, 4) == device) return true;
  }
  return false;
}

namespace {

// The current directory of a drive, from what the run already knows or from the host.
struct Directory {
  std::optional<std::string> asked;  // when the host was asked
  const CurrentPlace* kept = nullptr;
  std::string_view text() const { return kept != nullptr ? std::string_view(kept->directory) : *asked; }
  bool bad(NameUse use) const {
    if (kept == nullptr) return badBytes(*asked, use);
    return kept->forbidden || (use == NameUse::Open && kept->wildcards);
  }
};

Outcome<std::string> normaliseWith(std::string_view name, NameUse use, platform::Files& host, CurrentPlace* place,
                                   CallSite where) {
  if (name.empty()) return fail(use == NameUse::Open ? errors::BadFileNameOrNumber : errors::FileNotFound, where);

  char drive;
  std::string_view rest;
  if (name.size() >= 2 && name[1] == ':') {
    drive = platform::upperAscii(name[0]);
    rest = name.substr(2);
  } else {
    if (place == nullptr || place->drive == 0) {
      auto current = host.currentDrive();
      if (!current) return fail(errors::DeviceUnavailable, where);
      if (place != nullptr) place->drive = *current;
      drive = *current;
    } else {
      drive = place->drive;
    }
    rest = name;
  }
  if (drive < 'A' || drive > 'Z') return fail(errors::DeviceUnavailable, where);

  // The current directory comes in DOS form already: it is checked, not shaped again.
  std::string normalised;
  std::string_view tail = rest;
  std::string_view directoryText;
  Directory directory;
  const bool relative = rest.empty() || !isSeparator(rest.front());
  if (relative) {
    if (place != nullptr && place->known && place->drive == drive) {
      directory.kept = place;
    } else {
      directory.asked = host.currentDirectory(drive);
      if (!directory.asked) return fail(errors::DeviceUnavailable, where);
      if (place != nullptr && place->drive == drive) {
        place->directory = std::move(*directory.asked);
        place->forbidden = badBytes(place->directory, NameUse::Delete);
        place->wildcards = badBytes(place->directory, NameUse::Open) && !place->forbidden;
        place->known = true;
        directory.kept = place;
      }
    }
    if (directory.bad(use)) return fail(errors::BadFileName, where);
    directoryText = directory.text();
  } else {
    tail.remove_prefix(1);
  }
  bool bad = false;
  const std::size_t longest = longestNormalised(directoryText.size(), rest, use, bad);
  TIERCOPY_TRY(makeRoom(normalised, longest, where));
  // The rest and the tail differ by a separator at most.
  if (bad) return fail(errors::BadFileName, where);

  // Built in place when it fits, and taken into the name at once.
  char built[320];
  const bool inPlace = longest <= sizeof built;
  std::size_t size = 0;
  auto put = [&](const char* bytes, std::size_t count) {
    if (inPlace) {
      std::memcpy(built + size, bytes, count);
      size += count;
    } else {
      normalised.append(bytes, count);
    }
  };
  auto length = [&] { return inPlace ? size : normalised.size(); };
  auto cutAtLastSeparator = [&] {
    if (inPlace) {
      while (built[size - 1] != '\\') --size;
      --size;
    } else {
      normalised.resize(normalised.rfind('\\'));
    }
  };
  const char head[3] = {drive, ':', '\\'};
  put(head, 2);
  if (!directoryText.empty()) {
    put(head + 2, 1);
    put(directoryText.data(), directoryText.size());
  }

  // Each piece between separators is a component; an empty one stays.
  const char* at = tail.data();
  const char* const end = at + tail.size();
  for (;;) {
    const char* stop = at;
    while (stop != end && !isSeparator(*stop)) ++stop;
    const std::size_t pieceLength = static_cast<std::size_t>(stop - at);
    if (pieceLength == 2 && at[0] == '.' && at[1] == '.') {
      if (length() == 2) return fail(errors::BadFileName, where);
      cutAtLastSeparator();
    } else if (!(pieceLength == 1 && at[0] == '.')) {
      char shaped[platform::kMaxShapedLength];
      std::size_t shapedLength = 0;
      if (pieceLength != 0) {
        shapedLength = platform::shapeComponentInto({at, pieceLength}, shaped);
        if (shapedLength == 0) return fail(errors::BadFileName, where);
      }
      put(head + 2, 1);
      put(shaped, shapedLength);
    }
    if (stop == end) break;
    at = stop + 1;
  }
  if (length() == 2) put(head + 2, 1);
  if (length() > kMaxNormalisedLength) return fail(errors::BadFileName, where);
  if (inPlace) normalised.assign(built, size);
  return normalised;
}

}  // namespace

Outcome<std::string> normaliseName(std::string_view name, NameUse use, platform::Files& host, CallSite where) {
  return normaliseWith(name, use, host, nullptr, where);
}

Outcome<std::string> normaliseName(std::string_view name, NameUse use, FileContext& files, CallSite where) {
  return normaliseWith(name, use, files.host, &files.place, where);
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
  // Shaping keeps the first byte but for its case (or has no shape), and
  // unpadding keeps it too.
  const std::string_view other = normalised.substr(normalised.rfind('\\') + 1);
  if (other.empty() || platform::upperAscii(last.front()) != other.front()) return false;
  char shaped[platform::kMaxShapedLength];
  const std::size_t length = platform::shapeComponentInto(last, shaped);
  // A component without a shape makes the name fail to normalise.
  if (length == 0) return false;
  return platform::sameUnpaddedComponent({shaped, length}, other);
}

}  // namespace tiercopy::runtime
