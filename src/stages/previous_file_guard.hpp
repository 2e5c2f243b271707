// The clean-up deletes whatever OLDFILE.$$$ names, and the record is a text
// a sysop can edit: this keeps it from deleting a file the run itself needs.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"

namespace tiercopy::stages {

// What the guard read of PCBOARD.DAT and the table, each only when its read
// went through whole (a table only with a count above 0). The stages that
// read those files next take them from here: nothing the run does in between
// writes them, so each input is read once.
struct GuardReads {
  std::optional<HostLines> hostLines;
  std::optional<ConfigTable> table;
};

// Fails with 75 when the name, normalised, is PCBOARD.SYS, PCBOARD.DAT,
// TIERCOPY.CFG, the error log, the users file line 29 names, or a template
// of the table under the prefix of line 25. It only reads, on channel 1,
// and a read that fails guards nothing: the run then meets that fault where
// it always does. Only 7 is passed on, which the run's next file operation
// would give anyway. What it read whole is left in reads.
runtime::Status refuseNodeFile(runtime::FileContext& files, std::string_view previousName, GuardReads& reads,
                               runtime::CallSite where = runtime::CallSite::current());

}  // namespace tiercopy::stages
