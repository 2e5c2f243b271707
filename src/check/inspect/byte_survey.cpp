/*
 * Opens files through the platform layer to fetch their raw bytes, and splits or counts lines in
 * bytes already in memory. The file readers keep no handle: each closes the one it opened before
 * it returns. The line functions share one rule, that CR LF is a single end while a CR or LF alone
 * is an end of its own, so their line numbers agree with each other.
 */
#include "check/inspect/byte_survey.hpp"

#include <algorithm>

namespace tiercopy::check {

std::optional<std::string> rawBytes(platform::Files& files, const std::string& normalised, std::uint32_t limit) {
  auto opened =
      files.open(normalised, platform::Access::Read, platform::Sharing::DenyNone, platform::Disposition::OpenExisting);
  if (!opened.ok()) return std::nullopt;
  const platform::Handle handle = opened.value().handle;
  std::string bytes;
  std::uint8_t block[8192];
  // Reads in blocks until the limit or the end of the file, which shows as a read of no bytes. A
  // longer file is cut at the limit without a sign to the caller, while a failed read drops what
  // was already gathered.
  while (bytes.size() < limit) {
    const std::size_t want = std::min<std::size_t>(sizeof block, limit - bytes.size());
    auto got = files.readAt(handle, static_cast<std::uint32_t>(bytes.size()), block, want, false);
    if (!got.ok()) {
      static_cast<void>(files.close(handle));
      return std::nullopt;
    }
    if (got.value() == 0) break;
    bytes.append(reinterpret_cast<const char*>(block), got.value());
  }
  static_cast<void>(files.close(handle));
  return bytes;
}

std::optional<std::string> bytesAt(platform::Files& files, const std::string& normalised, std::uint32_t offset,
                                   std::uint32_t count) {
  auto opened =
      files.open(normalised, platform::Access::Read, platform::Sharing::DenyNone, platform::Disposition::OpenExisting);
  if (!opened.ok()) return std::nullopt;
  std::string bytes(count, '\0');
  auto got = files.readAt(opened.value().handle, offset, reinterpret_cast<std::uint8_t*>(bytes.data()), count, false);
  static_cast<void>(files.close(opened.value().handle));
  if (!got.ok()) return std::nullopt;
  bytes.resize(got.value());
  return bytes;
}

std::vector<std::string> editorLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // Steps over the LF of a pair; otherwise "a\r\nb" would give an empty line between "a" and
    // "b".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string LineEnds::words() const {
  const int kinds = (crlf > 0) + (lfAlone > 0) + (crAlone > 0);
  if (kinds == 0) return "no line ends";
  if (kinds == 1) return crlf > 0 ? "CR LF" : lfAlone > 0 ? "LF alone" : "CR alone";
  std::string text = "mixed:";
  if (crlf > 0) text += " " + std::to_string(crlf) + " CR LF";
  if (lfAlone > 0) text += std::string(crlf > 0 ? "," : "") + " " + std::to_string(lfAlone) + " LF alone";
  // The comma needs no test here: at least two kinds are present, so one of the others is already
  // in the text.
  if (crAlone > 0) text += ", " + std::to_string(crAlone) + " CR alone";
  return text;
}

LineEnds lineEnds(std::string_view bytes) {
  LineEnds ends;
  ends.byteOrderMark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  int line = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1A' && !ends.endOfTextMark) ends.endOfTextMark = static_cast<std::uint32_t>(i);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++ends.crlf;
      ++i;
    } else if (c == '\n') {
      ++ends.lfAlone;
      if (ends.firstLfAloneLine == 0) ends.firstLfAloneLine = line;
    } else if (c == '\r') {
      ++ends.crAlone;
    } else {
      continue;
    }
    ++line;
  }
  const bool openLast = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  // The counter stands one past the number of ends. "a\nb" leaves it at 2, giving one ended line
  // plus the open last one, 2 in all; "a\n" gives 1.
  ends.lines = line - 1 + (openLast ? 1 : 0);
  return ends;
}

int editorLine(std::string_view bytes, std::uint32_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < bytes.size() && i < offset; ++i) {
    // A CR before an LF is not counted, so the pair counts once, at its LF, and both of its bytes
    // belong to the line they end.
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

std::uint32_t skipSpace(std::string_view bytes, std::uint32_t start) {
  while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' ||
                                  bytes[start] == '\n' || bytes[start] == '\0')) {
    ++start;
  }
  return start;
}

}  // namespace tiercopy::check
