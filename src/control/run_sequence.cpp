#include "control/run_sequence.hpp"

#include "control/error_trap.hpp"
#include "selection/caller_level.hpp"
#include "selection/config_table.hpp"
#include "selection/security_file.hpp"

namespace tiercopy::control {

void runSequence(fileio::Runtime& runtime) {
  armErrorTrap(runtime);
  runtime.console.clearScreen();
  runtime.console.line(kBanner);

  selection::cleanUpPreviousFile(runtime);

  selection::ensureConfigFile(runtime);
  selection::ConfigTable table = selection::loadConfigTable(runtime);
  selection::sortConfigTable(table);

  selection::CallerLevel caller = selection::readCallerSecurityLevel(runtime);
  const float chosen = selection::chooseEntry(table, caller.level);

  selection::writeSecurityFile(runtime, caller.prefixLine, caller.levelText, table.name(chosen));
  runtime.console.line(kTerminationLine);
}

}  // namespace tiercopy::control
