// Where a run takes the caller's level from. A run on a node reads the
// caller's record: PCBOARD.SYS, lines 25 and 29 of PCBOARD.DAT, the users
// file. A tool that asks what a caller of some level gets gives that level,
// and the run reads only line 25. Each read names its step on the run.
#pragma once

#include <optional>

#include "control/run_state.hpp"
#include "stages/caller_level.hpp"

namespace tiercopy::control {

struct LevelSource {
  std::optional<float> given;  // nothing: the caller's record
};

// Lines of PCBOARD.DAT already read are taken from keptLines.
runtime::Outcome<stages::CallerLevel> callerLevel(Run& run, const LevelSource& source,
                                                  std::optional<stages::HostLines>& keptLines);

}  // namespace tiercopy::control
