/*
 * Turns file names as given into one comparable form and tests names against each other. Both
 * normaliseName overloads go through normaliseWith, which settles the drive, then the directory a
 * relative name starts from, then walks the tail to measure, check and build the result. The
 * FileContext overload lends its place, which keeps the host's answers for later names; the other
 * has nowhere to keep them. buildInName does the building again for names that outgrow the fixed
 * buffer.
 */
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

}  // namespace

bool isDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kDevices{"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                            "LPT1", "LPT2", "LPT3", "PIPE"};
  // The colon must be the fifth byte and more may follow: "com1:9600" is a device, "COM1" alone is
  // not.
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

// The components of the tail into a name already holding its room, for a
// name longer than a place of its own.
Outcome<std::string> buildInName(std::string& normalised, char drive, std::string_view directory,
                                 std::string_view tail, CallSite where) {
  normalised += drive;
  normalised += ':';
  if (!directory.empty()) {
    normalised += '\\';
    normalised += directory;
  }
  for (;;) {
    std::size_t end = 0;
    while (end < tail.size() && !isSeparator(tail[end])) ++end;
    const std::string_view component = tail.substr(0, end);
    if (component == "..") {
      if (normalised.size() == 2) return fail(errors::BadFileName, where);
      // Cuts the last component with its separator: "C:\A\B" becomes "C:\A", and "C:\A" becomes
      // "C:", from which a further ".." fails above.
      normalised.resize(normalised.rfind('\\'));
    } else if (component != ".") {
      char shaped[platform::kMaxShapedLength];
      std::size_t length = 0;
      // An empty component, as in "A\\B" or after a trailing separator, adds the separator alone;
      // it is not shaped, as a length of 0 means failure.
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
  return std::move(normalised);
}

Outcome<std::string> normaliseWith(std::string_view name, NameUse use, platform::Files& host, CurrentPlace* place,
                                   CallSite where) {
  if (name.empty()) return fail(use == NameUse::Open ? errors::BadFileNameOrNumber : errors::FileNotFound, where);

  char drive;
  std::string_view rest;
  if (name.size() >= 2 && name[1] == ':') {
    drive = platform::upperAscii(name[0]);
    rest = name.substr(2);
  } else {
    // Drive 0 marks a place that has not been asked for yet; the host's answer is kept there for
    // later names.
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
  // "D:X" and "D:" are relative too, to the current directory of D; only a separator right after
  // the drive makes the name start at the root.
  const bool relative = rest.empty() || !isSeparator(rest.front());
  if (relative) {
    if (place != nullptr && place->known && place->drive == drive) {
      directory.kept = place;
    } else {
      directory.asked = host.currentDirectory(drive);
      if (!directory.asked) return fail(errors::DeviceUnavailable, where);
      // The place holds one directory, that of its own drive. For another drive the answer stays
      // in directory.asked and is asked for again next time.
      if (place != nullptr && place->drive == drive) {
        place->directory = std::move(*directory.asked);
        place->forbidden = badBytes(place->directory, NameUse::Delete);
        // The Open test also fails on forbidden bytes, so those are taken out: this flag means
        // wildcards alone, which spoil an Open but not a Delete.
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
  // One pass measures the name (the room it is given, see longestNormalised),
  // checks its bytes and builds it in place; its failures, all 64, are told
  // after the room is taken, as the room comes first.
  std::size_t longest = 3 + directoryText.size() + (tail.size() == rest.size() ? 0 : 2);
  bool bad = false;
  bool fits = true;
  char built[320];
  char* out = built;
  *out++ = drive;
  *out++ = ':';
  if (!directoryText.empty()) {
    *out++ = '\\';
    std::memcpy(out, directoryText.data(), directoryText.size());
    out += directoryText.size();
  }
  const char* const end = tail.data() + tail.size();
  // Each piece between separators is a component; an empty one stays.
  for (const char* at = tail.data();; ++at) {
    const char* stop = at;
    for (; stop != end && !isSeparator(*stop); ++stop) {
      bad = bad || platform::isForbiddenNameByte(static_cast<unsigned char>(*stop)) ||
            (use == NameUse::Open && isWildcard(*stop));
    }
    const std::size_t pieceLength = static_cast<std::size_t>(stop - at);
    // An upper bound: one separator and up to one byte more than the piece, capped at a full
    // shape. "." and ".." add to it too, though they lengthen nothing.
    longest += 1 + std::min(pieceLength + 1, platform::kMaxShapedLength);
    fits = fits && out + 1 + platform::kMaxShapedLength <= built + sizeof built;
    if (!bad && fits) {
      if (pieceLength == 2 && at[0] == '.' && at[1] == '.') {
        if (out == built + 2) {
          bad = true;
        } else {
          // Steps back onto the last separator, which the next component overwrites. There is one
          // to find, as the directory and each component were written behind a backslash.
          while (*--out != '\\') {
          }
        }
      } else if (!(pieceLength == 1 && at[0] == '.')) {
        *out++ = '\\';
        if (pieceLength != 0) {
          auto& shaped = *reinterpret_cast<char (*)[platform::kMaxShapedLength]>(out);
          const std::size_t shapedLength = platform::shapeComponentInto({at, pieceLength}, shaped);
          bad = shapedLength == 0;
          out += shapedLength;
        }
      }
    }
    if (stop == end) break;
    at = stop;
  }
  TIERCOPY_TRY(makeRoom(normalised, longest, where));
  if (bad) return fail(errors::BadFileName, where);
  // buildInName starts again from the drive; it need not check bytes, as this pass has checked
  // them all.
  if (!fits) return buildInName(normalised, drive, directoryText, tail, where);
  // ".." may have removed everything after the drive; the root keeps its separator, so "C:" ends
  // as "C:\".
  if (out == built + 2) *out++ = '\\';
  const auto size = static_cast<std::size_t>(out - built);
  // The limit holds for the finished name, so a longer one passes when ".." brings it down to 129
  // or less.
  if (size > kMaxNormalisedLength) return fail(errors::BadFileName, where);
  normalised.assign(built, size);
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

// Compares last components only: "A\X" may lead to "C:\B\X", so true still calls for normalising,
// while false settles it.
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
  // An empty other is a normalised name that ends in a separator, which a name with a real last
  // component cannot become.
  if (other.empty() || platform::upperAscii(last.front()) != other.front()) return false;
  char shaped[platform::kMaxShapedLength];
  const std::size_t length = platform::shapeComponentInto(last, shaped);
  // A component without a shape makes the name fail to normalise.
  if (length == 0) return false;
  return platform::sameUnpaddedComponent({shaped, length}, other);
}

}  // namespace tiercopy::runtime
