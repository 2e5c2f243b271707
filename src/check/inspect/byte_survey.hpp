// The raw bytes of a file, read without the program's readers, and how its
// lines end: what an editor shows the sysop, beside what a run reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace tiercopy::check {

// Up to limit bytes of a file from its start; nothing when it cannot be read.
// The default bound is the in-memory disk's: the check judges what lies beyond by its size.
std::optional<std::string> rawBytes(platform::Files& files, const std::string& normalised,
                                    std::uint32_t limit = 4u << 20);
// Count bytes at an offset; fewer where the file ends, nothing when it cannot be read.
std::optional<std::string> bytesAt(platform::Files& files, const std::string& normalised, std::uint32_t offset,
                                   std::uint32_t count);
// The lines of a file's bytes as an editor shows them, without their ends.
std::vector<std::string> editorLines(std::string_view bytes);

struct LineEnds {
  int crlf = 0;
  int lfAlone = 0;
  int crAlone = 0;
  int lines = 0;             // as an editor counts them
  int firstLfAloneLine = 0;  // the editor line of the first LF alone, or 0
  bool byteOrderMark = false;
  std::optional<std::uint32_t> endOfTextMark;  // offset of the first 1Ah
  std::string words() const;                   // "CR LF", "LF alone", "mixed: 3 CR LF, 2 LF alone", "no line ends"
};
LineEnds lineEnds(std::string_view bytes);

// The line, as an editor counts them, that holds the byte at offset.
int editorLine(std::string_view bytes, std::uint32_t offset);
// The first offset from start on that holds anything but blanks and line ends.
std::uint32_t skipSpace(std::string_view bytes, std::uint32_t start);

}  // namespace tiercopy::check
