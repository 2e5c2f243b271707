#include "control/run_sequence.hpp"

#include "control/error_trap.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::control {

void runSequence(Run& run) {
  armErrorTrap(run);
  run.console.clearScreen();
  run.console.line(kBanner);

  stages::cleanUpPreviousFile(run.files);

  stages::ensureConfigFile(run.files);
  stages::ConfigTable table = stages::loadConfigTable(run.files);
  // The early end: the end processing closes the table's channel.
  if (table.count == 0.0f) return;
  stages::sortConfigTable(table);

  stages::CallerLevel caller = stages::readCallerSecurityLevel(run.files);
  const float chosen = stages::chooseEntry(table, caller.level);

  stages::writeSecurityFile(run.files, run.console, caller.prefixLine, caller.levelText, table.name(chosen));
  run.console.line(kTerminationLine);
}

}  // namespace tiercopy::control
