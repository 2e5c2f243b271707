// Where the host keeps what a run reads: the records of PCBOARD.SYS and the
// users file, and the lines of PCBOARD.DAT.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tiercopy::stages {

inline constexpr std::int16_t kCallerRecordLength = 128;
inline constexpr std::size_t kRecordNumberOffset = 23;  // in PCBOARD.SYS: the caller's users record

inline constexpr std::int16_t kUserRecordLength = 400;
inline constexpr std::size_t kLevelOffset = 107;  // the level a run reads
// What the host sets on expiry, which a run does not read: the date
// (YYMMDD) and the level the caller then gets.
inline constexpr std::size_t kExpiryOffset = 185;
inline constexpr std::size_t kExpiredLevelOffset = 191;

inline constexpr int kPrefixLine = 25;     // of PCBOARD.DAT: the security files' prefix
inline constexpr int kUsersPathLine = 29;  // the users file
inline constexpr std::size_t kSubscriptionLine = 81;  // whether the host keeps subscriptions

}  // namespace tiercopy::stages
