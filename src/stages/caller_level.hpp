// The caller's security level, from PCBOARD.SYS, PCBOARD.DAT and the
// host's users file.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/channels/channel_table.hpp"
#include "runtime/values/text.hpp"
#include "stages/host_file_layout.hpp"
#include "stages/node_files.hpp"

namespace tiercopy::stages {

struct CallerLevel {
  float level = 0.0f;
  runtime::Text levelText;
  runtime::Text prefixLine;  // line 25 of PCBOARD.DAT, untrimmed
};

// The three reads in the order a run makes them; each opens and closes its
// file on channel 1. A tool can make any one alone; the run's level source
// makes them in turn.
runtime::Outcome<float> readUserRecordNumber(runtime::FileContext& files);
struct HostLines {
  runtime::Text prefixLine;  // line 25
  runtime::Text usersPath;   // line 29, untrimmed
};
runtime::Outcome<HostLines> readHostLines(runtime::FileContext& files);
// The same, or the lines already read, when they were kept.
runtime::Outcome<HostLines> readHostLines(runtime::FileContext& files, std::optional<HostLines>& kept);
runtime::Outcome<float> readUserLevel(runtime::FileContext& files, const runtime::Text& usersPath,
                                      float userRecordNumber);

// The level as digits, without blanks: the name of the security file.
runtime::Text levelText(float level);

}  // namespace tiercopy::stages
