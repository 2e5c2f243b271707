// The caller's security level, from PCBOARD.SYS, PCBOARD.DAT and the
// host's users file.
#pragma once

#include <cstdint>

#include "fileio/channels/channel_table.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::selection {

inline constexpr char kCallerFile[] = "PCBOARD.SYS";
inline constexpr char kHostConfigFile[] = "PCBOARD.DAT";
inline constexpr std::int16_t kCallerRecordLength = 128;
inline constexpr std::int16_t kUserRecordLength = 400;
inline constexpr std::size_t kRecordNumberOffset = 23;
inline constexpr std::size_t kLevelOffset = 107;
inline constexpr int kPrefixLine = 25;
inline constexpr int kUsersPathLine = 29;

struct CallerLevel {
  float level = 0.0f;
  fileio::Text levelText;
  fileio::Text prefixLine;  // line 25 of PCBOARD.DAT, untrimmed
};

// The three reads in the order a run makes them; each opens and closes its
// file on channel 1. A tool can make any one alone.
float readUserRecordNumber(fileio::FileContext& files);
struct HostLines {
  fileio::Text prefixLine;  // line 25
  fileio::Text usersPath;   // line 29, untrimmed
};
HostLines readHostLines(fileio::FileContext& files);
float readUserLevel(fileio::FileContext& files, const fileio::Text& usersPath, float userRecordNumber);

// The level as digits, without blanks: the name of the security file.
fileio::Text levelText(float level);

CallerLevel readCallerSecurityLevel(fileio::FileContext& files);

}  // namespace tiercopy::selection
