/*
 * Finds the caller's level by following three files in turn: PCBOARD.SYS gives a record number,
 * PCBOARD.DAT the path of the users file, and that record of the users file the level byte. All
 * three use channel 1, so each is closed before the next is opened.
 */
#include "selection/caller_level.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "fileio/values/number_text.hpp"
#include "fileio/channels/record_channels.hpp"
#include "fileio/channels/channel_close.hpp"
#include "fileio/channels/text_input.hpp"
#include "fileio/channels/text_open.hpp"

namespace tiercopy::selection {

using namespace tiercopy::fileio;

namespace {
constexpr int kChannel = 1;
constexpr std::int16_t kCallerRecordLength = 128;
constexpr std::int16_t kUserRecordLength = 400;
constexpr std::size_t kRecordNumberOffset = 23;
constexpr std::size_t kLevelOffset = 107;
constexpr int kPrefixLine = 25;
constexpr int kUsersPathLine = 29;
}  // namespace

CallerLevel readCallerSecurityLevel(FileContext& files) {
  CallerLevel result;

  std::array<std::uint8_t, kCallerRecordLength> callerRecord{};
  openRecordFile(files, "PCBOARD.SYS", kChannel, kCallerRecordLength);
  readRecord(files, kChannel, 1, callerRecord.data(), kCallerRecordLength);
  // The number is stored low byte first and is signed: bytes 0x2C and 0x01 give 300, and a high
  // byte of 0x80 or more gives a negative number.
  auto field = static_cast<std::int16_t>(callerRecord[kRecordNumberOffset] |
                                         (callerRecord[kRecordNumberOffset + 1] << 8));
  const float userRecordNumber = field;
  closeChannel(files, kChannel);

  openForInput(files, "PCBOARD.DAT", kChannel);
  for (int line = 1; line <= kPrefixLine; ++line) result.prefixLine = readLine(files, kChannel);
  Text usersPath;
  for (int line = kPrefixLine + 1; line <= kUsersPathLine; ++line) {
    usersPath = readLine(files, kChannel);
  }
  closeChannel(files, kChannel);

  std::array<std::uint8_t, kUserRecordLength> userRecord{};
  openRecordFile(files, usersPath, kChannel, kUserRecordLength);
  // The float came from a 16-bit integer, which it holds exactly, so rounding does not change it.
  auto recordNumber = static_cast<std::int32_t>(std::lround(userRecordNumber));
  readRecord(files, kChannel, recordNumber, userRecord.data(), kUserRecordLength);
  result.level = characterCode(fieldText(&userRecord[kLevelOffset], 1));
  result.levelText = trimLeadingBlanks(trimTrailingBlanks(numberText(result.level)));
  closeChannel(files, kChannel);
  return result;
}

}  // namespace tiercopy::selection
