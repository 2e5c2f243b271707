/*
 * Holds the message texts by error number and finds them with a search from the first row to the
 * last. The order of the rows therefore does not matter to the result, but a second row with the
 * same number would never be reached.
 */
#include "runtime/failures/messages.hpp"

#include <array>
#include <utility>

namespace tiercopy::runtime {

namespace {
// The size must equal the number of rows. With a larger size the spare rows would be filled with
// number 0 and an empty text, and 0 would no longer give the unprintable message; with a smaller
// one the table does not compile.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 40> kMessages{{
    {2, "Syntax error"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {40, "Variable required"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {0x9000, "String space corrupt"},
    {0x9007, "Out of stack space"},
    {0x9400, "No line number in "},
    {0x9800, "Requires DOS 2.10 or later"},
}};
constexpr std::string_view kUnprintable = "Unprintable error";
}  // namespace

// The view points at a string literal, so a caller may keep it as long as it likes.
std::string_view messageText(std::uint16_t number) {
  for (const auto& [n, text] : kMessages) {
    if (n == number) return text;
  }
  return kUnprintable;
}

}  // namespace tiercopy::runtime
