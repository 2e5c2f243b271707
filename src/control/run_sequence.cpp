#include "control/run_sequence.hpp"

#include "control/error_trap.hpp"
#include "selection/caller_level.hpp"
#include "selection/config_table.hpp"
#include "selection/security_file.hpp"

namespace tiercopy::control {

void runSequence(Run& run) {
  armErrorTrap(run);
  run.console.clearScreen();
  run.console.line(kBanner);

  selection::cleanUpPreviousFile(run.files);

  selection::ensureConfigFile(run.files);
  selection::ConfigTable table = selection::loadConfigTable(run.files);
  // The early end: the end processing closes the table's channel.
  if (table.count == 0.0f) return;
  selection::sortConfigTable(table);

  selection::CallerLevel caller = selection::readCallerSecurityLevel(run.files);
  const float chosen = selection::chooseEntry(table, caller.level);

  selection::writeSecurityFile(run.files, run.console, caller.prefixLine, caller.levelText, table.name(chosen));
  run.console.line(kTerminationLine);
}

}  // namespace tiercopy::control
