#include "control/run_sequence.hpp"

#include "control/error_trap.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::control {

using runtime::Status;

Status runSequence(Run& run) {
  armErrorTrap(run);
  run.console.clearScreen();
  run.console.line(kBanner);

  TIERCOPY_TRY(stages::cleanUpPreviousFile(run.files));

  TIERCOPY_TRY(stages::ensureConfigFile(run.files));
  TIERCOPY_TAKE(stages::ConfigTable table, stages::loadConfigTable(run.files));
  // The early end: the end processing closes the table's channel.
  if (table.count == 0.0f) return {};
  TIERCOPY_TRY(stages::sortConfigTable(table));

  TIERCOPY_TAKE(const stages::CallerLevel caller, stages::readCallerSecurityLevel(run.files));
  TIERCOPY_TAKE(const float chosen, stages::chooseEntry(table, caller.level));
  TIERCOPY_TAKE(const runtime::Text* const templateName, table.name(chosen));

  TIERCOPY_TRY(stages::writeSecurityFile(run.files, run.console, caller.prefixLine, caller.levelText, *templateName));
  run.console.line(kTerminationLine);
  return {};
}

}  // namespace tiercopy::control
