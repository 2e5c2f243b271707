#include "stages/caller_level.hpp"

#include <array>
#include <cmath>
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
}  // namespace

float readUserRecordNumber(FileContext& files) {
  std::array<std::uint8_t, kCallerRecordLength> callerRecord{};
  openRecordFile(files, kCallerFile, kChannel, kCallerRecordLength);
  readRecord(files, kChannel, 1, callerRecord.data(), kCallerRecordLength);
  auto field = static_cast<std::int16_t>(callerRecord[kRecordNumberOffset] |
                                         (callerRecord[kRecordNumberOffset + 1] << 8));
  const float userRecordNumber = field;
  closeChannel(files, kChannel);
  return userRecordNumber;
}

HostLines readHostLines(FileContext& files) {
  HostLines lines;
  openForInput(files, kHostConfigFile, kChannel);
  for (int line = 1; line <= kPrefixLine; ++line) lines.prefixLine = readLine(files, kChannel);
  for (int line = kPrefixLine + 1; line <= kUsersPathLine; ++line) {
    lines.usersPath = readLine(files, kChannel);
  }
  closeChannel(files, kChannel);
  return lines;
}

float readUserLevel(FileContext& files, const Text& usersPath, float userRecordNumber) {
  std::array<std::uint8_t, kUserRecordLength> userRecord{};
  openRecordFile(files, usersPath, kChannel, kUserRecordLength);
  auto recordNumber = static_cast<std::int32_t>(std::lround(userRecordNumber));
  readRecord(files, kChannel, recordNumber, userRecord.data(), kUserRecordLength);
  const float level = characterCode(fieldText(&userRecord[kLevelOffset], 1));
  closeChannel(files, kChannel);
  return level;
}

Text levelText(float level) { return trimLeadingBlanks(trimTrailingBlanks(numberText(level))); }

CallerLevel readCallerSecurityLevel(FileContext& files) {
  CallerLevel result;
  const float userRecordNumber = readUserRecordNumber(files);
  HostLines lines = readHostLines(files);
  result.prefixLine = std::move(lines.prefixLine);
  result.level = readUserLevel(files, lines.usersPath, userRecordNumber);
  result.levelText = levelText(result.level);
  return result;
}

}  // namespace tiercopy::stages
