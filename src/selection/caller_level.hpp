// The caller's security level, from PCBOARD.SYS, PCBOARD.DAT and the
// host's users file.
#pragma once

#include "fileio/channels/channel_table.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::selection {

struct CallerLevel {
  float level = 0.0f;
  fileio::Text levelText;
  fileio::Text prefixLine;  // line 25 of PCBOARD.DAT, untrimmed
};

CallerLevel readCallerSecurityLevel(fileio::FileContext& files);

}  // namespace tiercopy::selection
