#include "stages/caller_level.hpp"

#include <array>
#include <cstdint>

#include "runtime/values/number_text.hpp"
#include "runtime/channels/record_channels.hpp"
#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"

namespace tiercopy::stages {

using namespace tiercopy::runtime;

namespace {
constexpr int kChannel = 1;

// The nearest whole number, halves away from zero, for a value in the
// 32-bit range.
std::int32_t roundedRecordNumber(float value) {
  // Works on the magnitude because the cast cuts toward zero: -2.5 becomes 2.5, then 3, and
  // returns as -3.
  const float magnitude = value < 0.0f ? -value : value;
  auto whole = static_cast<std::int32_t>(magnitude);
  if (magnitude - static_cast<float>(whole) >= 0.5f) ++whole;
  return value < 0.0f ? -whole : whole;
}
}  // namespace

Outcome<float> readUserRecordNumber(FileContext& files) {
  std::array<std::uint8_t, kCallerRecordLength> callerRecord{};
  TIERCOPY_TRY(openRecordFile(files, kCallerFile, kChannel, kCallerRecordLength));
  TIERCOPY_TRY(readRecord(files, kChannel, 1, callerRecord.data(), kCallerRecordLength));
  // Low byte first, then the high byte; the cast to 16 bits makes 0xFFFF come out as -1.
  auto field = static_cast<std::int16_t>(callerRecord[kRecordNumberOffset] |
                                         (callerRecord[kRecordNumberOffset + 1] << 8));
  const float userRecordNumber = field;
  TIERCOPY_TRY(closeChannel(files, kChannel));
  return userRecordNumber;
}

Outcome<HostLines> readHostLines(FileContext& files) {
  HostLines lines;
  TIERCOPY_TRY(openForInput(files, kHostConfigFile, kChannel));
  // The lines before each kept one are read into its text too, each over the last.
  for (int line = 1; line <= kPrefixLine; ++line) {
    TIERCOPY_TRY(readLineInto(files, kChannel, lines.prefixLine));
  }
  for (int line = kPrefixLine + 1; line <= kUsersPathLine; ++line) {
    TIERCOPY_TRY(readLineInto(files, kChannel, lines.usersPath));
  }
  TIERCOPY_TRY(closeChannel(files, kChannel));
  return lines;
}

Outcome<HostLines> readHostLines(FileContext& files, std::optional<HostLines>& kept) {
  if (kept) return std::move(*kept);
  return readHostLines(files);
}

Outcome<float> readUserLevel(FileContext& files, const Text& usersPath, float userRecordNumber) {
  std::array<std::uint8_t, kUserRecordLength> userRecord{};
  TIERCOPY_TRY(openRecordFile(files, usersPath, kChannel, kUserRecordLength));
  const std::int32_t recordNumber = roundedRecordNumber(userRecordNumber);
  TIERCOPY_TRY(readRecord(files, kChannel, recordNumber, userRecord.data(), kUserRecordLength));
  // The text is one byte long, so the failure for an empty text cannot arise here, and the level
  // lies between 0 and 255.
  TIERCOPY_TAKE(const float level, characterCode(fieldText(&userRecord[kLevelOffset], 1)));
  TIERCOPY_TRY(closeChannel(files, kChannel));
  return level;
}

// The views point into the temporary from numberText, so the copy must be made in this same
// statement. A level of 110 goes from " 110" to "110".
Text levelText(float level) { return Text(withoutLeadingBlanks(withoutTrailingBlanks(numberText(level)))); }

}  // namespace tiercopy::stages
