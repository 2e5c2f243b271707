/*
 * Builds the text of the fatal report from an error number and the place that raised it. The
 * message comes from messageText, and the number itself decides how much follows it. Error 7 gives
 * "Out of memory in line No line number in module TIERCOPY at address " and the location text.
 */
#include "runtime/failures/fatal_report.hpp"

#include <string_view>

#include "runtime/failures/failure.hpp"
#include "runtime/failures/messages.hpp"

namespace tiercopy::runtime {

namespace {
// A stable 16-bit id of the file's base name (FNV-1a folded).
std::uint16_t fileId(std::string_view path) {
  // Directories are cut off first, so the id does not change with the folder the sources are built
  // in.
  auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

void appendHex4(std::string& text, unsigned value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
}
}  // namespace

std::string locationText(const CallSite& where) {
  std::string text;
  appendHex4(text, fileId(where.file));
  text += ':';
  appendHex4(text, where.line & 0xFFFF);
  return text;
}

std::string fatalReport(std::uint16_t number, const CallSite& where) {
  std::string report = "\r\n";
  report += messageText(number);
  // The number 0x9400 has the "No line number in " text as its own message, so it skips this part
  // and goes straight on to the module. The number 0x9800 skips both parts.
  if (number < errors::NoLineNumber) {
    report += pieces::In;
    report += pieces::Line;
    report += messageText(errors::NoLineNumber);
  }
  if (number < errors::RequiresDos210) {
    report += pieces::Module;
    report += pieces::ModuleName;
    report += pieces::AtAddress;
    report += locationText(where);
  }
  report += "\r\n";
  return report;
}

}  // namespace tiercopy::runtime
