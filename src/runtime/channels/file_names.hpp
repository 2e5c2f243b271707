// The file-name rules: every name the program opens or deletes becomes a
// normalised name ("C:\DIR\NAME.EXT", at most 129 characters).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

enum class NameUse { Open, Delete };

inline constexpr std::size_t kMaxNormalisedLength = 129;

// Fails with 52 (empty name, open), 53 (empty name, delete), 64 or 68.
Outcome<std::string> normaliseName(std::string_view name, NameUse use, platform::Files& host,
                                   CallSite where = CallSite::current());
// The same in a run, which asks the host for its current drive and
// directory once.
Outcome<std::string> normaliseName(std::string_view name, NameUse use, FileContext& files,
                                   CallSite where = CallSite::current());

// Whether two normalised names lead to one file: DOS takes a name without the
// blanks that end it or its extension, so "USERS  " is the file USERS.
bool leadToOneFile(std::string_view a, std::string_view b);

// Whether a name, normalised, may lead where a normalised name does: false
// when their last components differ, told without normalising the name.
bool mayLeadTo(std::string_view name, std::string_view normalised);

// KYBD: SCRN: CONS: COM1: COM2: LPT1: LPT2: LPT3: PIPE: and what follows.
bool isDeviceName(std::string_view name);

}  // namespace tiercopy::runtime
