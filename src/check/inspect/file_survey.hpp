// What the check learns of a file without the program's readers: where a
// DOS name leads, the raw bytes, and how its lines end. Used to say where a
// problem lies and why, never to decide what a run reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/view/inspectable_files.hpp"
#include "platform/platform.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::check {

struct NameLookup {
  std::string given;
  std::optional<std::string> normalised;  // as the file-name rules make it
  std::uint16_t nameError = 0;            // their number when they refuse it
  std::optional<platform::FileFacts> facts;
  std::optional<platform::Cause> cause;  // why the name leads nowhere
  bool loops = false;                    // a link that leads round in a circle: a run meets error 76
  bool exists() const { return facts && facts->exists; }
  bool isFile() const { return facts && facts->exists && facts->regular; }
};

// Looks a name up as a run opens it (or deletes it, with forDelete).
NameLookup lookUp(InspectableFiles& files, std::string_view name, bool forDelete = false);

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

// Bytes as a sysop can read them on one line: controls as ^M, ^J, others
// above 7Eh as <EF>; cut with "..." past width.
std::string shown(std::string_view bytes, std::size_t width = 60);
// The same in double quotes; in single quotes when it holds a double quote itself.
std::string quoted(std::string_view bytes, std::size_t width = 60);

// "error 53 (File not found)".
std::string errorWords(std::uint16_t number);
// Why a write to an existing file, or a create, would be refused, in a
// sysop's words ("it is read-only"); empty when the facts do not tell.
// Both in the terms of the user who runs the node, when that is known:
// a file another user owns is given to that user, not made writable.
std::string refusalWords(const platform::FileFacts& facts, const std::string& user = {});
std::string permissionFix(const platform::FileFacts& facts, const std::string& user = {});
// A host path as a sysop types it in a command: quoted where the shell
// would take its characters for something else ($ of OLDFILE.$$$, blanks).
std::string asTyped(const std::string& hostPath);
// The host's command that renames an entry to the same name ending in .OLD.
std::string moveAside(const std::string& hostPath);
// The host's command that renames an entry within its directory.
std::string renaming(const std::string& hostPath, const std::string& newName);
// The host's command that puts a copy of the file a link leads to in place of the link.
std::string unlinking(const std::string& linkPath, const std::string& target);
// A DOS name for a host name that has none: upper case, eight and three, no forbidden bytes.
std::string dosNameFor(std::string_view hostName);
// Whether a host path lies on one of the program's drives.
bool onSomeDrive(InspectableFiles& files, const std::string& hostPath);
// "save NAME with CR LF line ends: unix2dos NAME (from the dos2unix package)".
std::string lineEndFix(const std::string& name);

// A single-precision value as a run shows it, without blanks: "20", "2.5".
std::string numberWords(float value);

// "1 byte", "2,000 bytes".
std::string byteCount(std::uint64_t count);

// The names a run joins from line 25, a level text and a template name; both
// empty when a run could not join them (longer than a text can be).
stages::SecurityNames joinedNames(const runtime::Text& prefixLine, const runtime::Text& levelText,
                                  const runtime::Text& templateName);
std::string plural(long count, std::string_view one, std::string_view many);

}  // namespace tiercopy::check
