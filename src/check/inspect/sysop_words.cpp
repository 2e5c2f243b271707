/*
 * Puts what was learned about a file into plain words and into commands a sysop can type. The
 * refusal functions and the fix functions read the same FileFacts through a chain of tests in
 * which the first match wins, so the order of the tests decides the answer. The two removal
 * functions look at the cause of a failed delete first and otherwise hand over to their write
 * counterparts. Paths that go into a command pass through asTyped, which quotes them for the
 * host's shell. The rest formats bytes, numbers and counts and keeps no state.
 */
#include "check/inspect/sysop_words.hpp"

#include <algorithm>

#include "check/view/host_entry.hpp"
#include "platform/ascii.hpp"
#include "platform/dos_name.hpp"
#include "runtime/failures/messages.hpp"
#include "runtime/values/number_text.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::check {

std::string shown(std::string_view bytes, std::size_t width) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    // A control byte becomes a caret and the character 40h above it: 0Dh + 40h = 4Dh, so a
    // carriage return shows as ^M.
    if (c < 0x20) {
      text += '^';
      text += static_cast<char>(c + 0x40);
    } else if (c >= 0x7F) {
      text += '<';
      // The loop variable is unsigned, so the shift yields 0 to 15 and stays inside kHex: EFh
      // gives E, then F.
      text += kHex[c >> 4];
      text += kHex[c & 15];
      text += '>';
    } else {
      text += static_cast<char>(c);
    }
    // Tested after each byte, so a long input is given up early. With width 40, text of 41
    // characters is cut to 37 and the dots bring it back to 40. The cut can fall inside a <EF>
    // group. A width of 3 or less leaves the dots alone.
    if (text.size() > width) {
      text.resize(width > 3 ? width - 3 : 0);
      return text + "...";
    }
  }
  return text;
}

std::string quoted(std::string_view bytes, std::size_t width) {
  // The width limits what stands between the marks; the two marks come on top, so a width of 30
  // can give 32 characters.
  const char mark = bytes.find('"') == std::string_view::npos ? '"' : '\'';
  return mark + shown(bytes, width) + mark;
}

std::string errorWords(std::uint16_t number) {
  return "error " + std::to_string(number) + " (" + std::string(runtime::messageText(number)) + ")";
}

namespace {

// Cuts a user:group pair at the colon. Without a colon, find gives npos and the whole owner is
// returned.
std::string ownerUser(const platform::FileFacts& facts) { return facts.owner.substr(0, facts.owner.find(':')); }

std::string octal(std::uint32_t mode) {
  std::string digits;
  // Four digits from the top down, so mode 0644 shows as "0644"; bits above the lowest twelve,
  // such as the file type, are dropped.
  for (int shift = 9; shift >= 0; shift -= 3) digits += static_cast<char>('0' + ((mode >> shift) & 7));
  return digits;
}

// Whether a refusal comes from the file (or directory) belonging to someone else than the user.
bool othersEntry(const platform::FileFacts& facts, const std::string& user) {
  // An unknown user or owner answers false, so the callers fall back to words that name no owner.
  return !user.empty() && !facts.owner.empty() && ownerUser(facts) != user;
}

}  // namespace

std::string refusalWords(const platform::FileFacts& facts, const std::string& user) {
  // Comes first because the later tests speak of an entry that is there. A missing file that is
  // not to be created gives no reason at all.
  if (!facts.exists) {
    if (!facts.creating) return "";
    return user.empty() ? "its directory takes no new file for this process"
                        : "its directory " + hostParentOf(facts.hostPath) + " takes no new file from " + user;
  }
  if (facts.directory) return "it is a directory";
  if (facts.hidden || facts.system) return "it is hidden or a system file, which the program passes by";
  if (!facts.regular) return facts.pipe ? "it is a pipe, not a file" : "it is not a plain file";
  if (facts.readOnly) return "it is read-only";
  // Must stand before the general tests of opening below, which would blame a file held open on
  // missing permission.
  if (facts.opening == platform::Cause::SharingViolation || facts.opening == platform::Cause::LockViolation) {
    return "another program holds it open and lets no other program write it";
  }
  if (facts.opening && othersEntry(facts, user)) {
    return "it belongs to " + facts.owner + " with mode " + octal(facts.mode) + ", which " + user + " may not write";
  }
  if (facts.opening) return user.empty() ? "this process may not write it" : user + " may not write it";
  // Empty tells the caller that the facts explain nothing; TableInspection::run then puts in its
  // own "a run cannot open it".
  return "";
}

// Follows refusalWords in spirit but tests sharing before read-only, and splits read-only by
// whether the host has owners. Unlike refusalWords it has an answer for every case, ending in the
// general advice to check the permissions.
std::string permissionFix(const platform::FileFacts& facts, const std::string& user) {
  if (facts.directory) return "remove or rename the directory " + facts.hostPath;
  if (facts.hidden || facts.system) {
    // Both attributes go into one attrib command, and read-only into a second one after it,
    // because attrib does not reset read-only on a file that is still hidden or system.
    const std::string flags = facts.hidden && facts.system ? "-h -s" : facts.hidden ? "-h" : "-s";
    return std::string("clear its ") + (facts.hidden && facts.system ? "hidden and system attributes"
                                        : facts.hidden               ? "hidden attribute"
                                                                     : "system attribute") +
           ": attrib " + flags + " " + asTyped(facts.hostPath) +
           (facts.readOnly ? ", then attrib -r " + asTyped(facts.hostPath) : "");
  }
  if (facts.exists && !facts.regular) return "put a plain file in place of " + facts.hostPath;
  if (facts.opening == platform::Cause::SharingViolation || facts.opening == platform::Cause::LockViolation) {
    return "close the program that holds " + facts.hostPath + " open (an editor, a backup, another node)";
  }
  // A host with no owners and modes (Windows) tells read-only by the attribute.
  const bool modes = !facts.owner.empty();
  if (facts.readOnly && !modes) return "clear its read-only attribute: attrib -r " + asTyped(facts.hostPath);
  if (!facts.exists && facts.creating) {
    // Creating a file needs write access to its directory, so the advice is about the parent and
    // not about the file.
    const std::string directory = hostParentOf(facts.hostPath);
#ifndef _WIN32
    if (!user.empty()) return "as root, give the directory to " + user + ": chown " + user + " " + asTyped(directory);
#endif
    return "let the node's account create files in " + directory;
  }
  // A new owner gains nothing from a file whose owner write bit is clear, so chmod is added then:
  // mode 0444 & 0200 is 0 and gets it, mode 0644 does not unless the file is marked read-only.
  if ((facts.readOnly || facts.opening) && othersEntry(facts, user)) {
    return "as root, give it to " + user + ": chown " + user + " " + asTyped(facts.hostPath) +
           (facts.readOnly || (facts.mode & 0200) == 0 ? ", then chmod u+w " + asTyped(facts.hostPath) : "");
  }
  if (facts.readOnly || facts.opening) {
    return modes ? "give it write permission: chmod u+w " + asTyped(facts.hostPath)
                 : "give the node's account write access to " + facts.hostPath;
  }
  return "check the permissions of " + facts.hostPath;
}

std::string removalWords(const platform::FileFacts& facts, const std::string& user) {
  // Reads the cause recorded for the delete, not the one for opening: a file may be open to
  // writers and still refuse to be deleted.
  if (facts.removing == platform::Cause::SharingViolation) {
    return "another program holds it open, and a file held open cannot be deleted";
  }
  return refusalWords(facts, user);
}

std::string removalFix(const platform::FileFacts& facts, const std::string& user) {
  if (facts.removing == platform::Cause::SharingViolation) {
    return "close the program that holds " + facts.hostPath + " open (an editor, a backup, another node)";
  }
  return permissionFix(facts, user);
}

std::string asTyped(const std::string& hostPath) {
#ifdef _WIN32
  // Quotes the path if it holds a blank or one of the characters listed here; other paths stay
  // bare and easy to type.
  if (hostPath.find_first_of(" &()[]{}^=;!'+,`~%") == std::string::npos) return hostPath;
  return "\"" + hostPath + "\"";
#else
  // Lists what may stay bare instead of what must be quoted, so an unforeseen character leads to
  // quotes. The $ of OLDFILE.$$$ is not in the list.
  if (hostPath.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-:@%,") ==
      std::string::npos) {
    return hostPath;
  }
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the path closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : hostPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}

std::string moveAside(const std::string& hostPath) {
#ifdef _WIN32
  const auto name = hostPath.find_last_of("\\/");
  // ren takes a bare name as its second argument, so the directory is cut off: C:\NODE\A.CFG is
  // renamed to A.CFG.OLD.
  return "ren " + asTyped(hostPath) + " " + asTyped(hostPath.substr(name == std::string::npos ? 0 : name + 1) + ".OLD");
#else
  return "mv " + asTyped(hostPath) + " " + asTyped(hostPath + ".OLD");
#endif
}

std::string renaming(const std::string& hostPath, const std::string& newName) {
#ifdef _WIN32
  return "ren " + asTyped(hostPath) + " " + asTyped(newName);
#else
  // mv would put a bare new name into the current directory, so the old directory and its slash
  // are kept: /n/a.cfg and b.cfg give /n/b.cfg. A path without a slash keeps nothing in front.
  const auto name = hostPath.find_last_of("\\/");
  return "mv " + asTyped(hostPath) + " " + asTyped(hostPath.substr(0, name == std::string::npos ? 0 : name + 1) + newName);
#endif
}

std::string unlinking(const std::string& linkPath, const std::string& target) {
#ifdef _WIN32
  return "del " + asTyped(linkPath) + " & copy " + asTyped(target) + " " + asTyped(linkPath);
#else
  // The option makes cp remove the link before it writes; a plain cp would follow the link to the
  // target itself.
  return "cp --remove-destination " + asTyped(target) + " " + asTyped(linkPath);
#endif
}

std::string dosNameFor(std::string_view hostName) {
  std::string kept;
  for (unsigned char c : hostName) {
    if (c > 0x20 && c < 0x7F && !platform::isForbiddenNameByte(c) && c != '\\' && c != '/') {
      kept += platform::upperAscii(static_cast<char>(c));
    }
  }
  // The last point parts name from extension, and earlier points are dropped from the base:
  // MY.LONG.TEXT gives MYLONG.TEX. A name that starts with its one point, such as .CFG, leaves an
  // empty base and becomes TEMPLATE.CFG.
  const auto point = kept.rfind('.');
  std::string base = point == std::string::npos ? kept : kept.substr(0, point);
  std::string extension = point == std::string::npos ? "" : kept.substr(point + 1);
  base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
  if (base.empty()) base = "TEMPLATE";
  return base.substr(0, 8) + (extension.empty() ? "" : "." + extension.substr(0, 3));
}


std::string lineEndFix(const std::string& name) {
#ifdef _WIN32
  return "save " + name + " with CR LF line ends: open it in Notepad and save it, as Notepad writes them";
#else
  return "save " + name + " with CR LF line ends: unix2dos " + asTyped(name) + " (from the dos2unix package)";
#endif
}

std::string numberWords(float value) {
  return runtime::trimLeadingBlanks(runtime::trimTrailingBlanks(runtime::numberText(value)));
}


std::string byteCount(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so earlier insertions do not shift later ones: 1234567 gets a comma at
  // 4, then at 1, and reads 1,234,567. Stopping above 0 keeps 100 free of a leading comma, and the
  // signed index lets short numbers go below zero.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits + (count == 1 ? " byte" : " bytes");
}

std::string plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace tiercopy::check
