// What the check tells a sysop, in a sysop's words: bytes shown on a line,
// error numbers with their messages, why the host refuses a file, and the
// host's commands that mend it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_inspector.hpp"

namespace tiercopy::check {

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
// The same for a delete, which a program holding the file open may refuse alone.
std::string removalWords(const platform::FileFacts& facts, const std::string& user = {});
std::string removalFix(const platform::FileFacts& facts, const std::string& user = {});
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
// "save NAME with CR LF line ends: unix2dos NAME (from the dos2unix package)".
std::string lineEndFix(const std::string& name);

// A single-precision value as a run shows it, without blanks: "20", "2.5".
std::string numberWords(float value);

// "1 byte", "2,000 bytes".
std::string byteCount(std::uint64_t count);

// "1 line", "3 lines".
std::string plural(long count, std::string_view one, std::string_view many);

}  // namespace tiercopy::check
