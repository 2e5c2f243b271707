/*
 * Drives one run through its stages, each started only when the one before it succeeded.
 * guardReads links them: the clean-up receives it first, and the table and host lines are then
 * handed on from it.
 */
#include "control/run_sequence.hpp"

#include "control/error_trap.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::control {

using runtime::Status;

Status runSequence(Run& run, const LevelSource& levels) {
  // Armed before the first stage, since enterTrap sends a failure straight to the fatal path while
  // trapArmed is unset.
  armErrorTrap(run);
  run.console.clearScreen();
  run.console.line(kBanner);

  run.step = RunStep::DeletingPreviousFile;
  stages::GuardReads guardReads;
  TIERCOPY_TRY(stages::cleanUpPreviousFile(run.files, guardReads));

  run.step = RunStep::ReadingTable;
  TIERCOPY_TRY(stages::ensureConfigFile(run.files));
  TIERCOPY_TRY(stages::loadConfigTable(run.files, guardReads.table));
  stages::ConfigTable& table = *guardReads.table;
  // The early end: the end processing closes the table's channel.
  if (table.count == 0.0f) {
    // The status returned is a success, so the step is what tells this end from a full run.
    run.step = RunStep::EndedEarly;
    return {};
  }
  TIERCOPY_TRY(stages::sortConfigTable(table));

  TIERCOPY_TAKE(const stages::CallerLevel caller, callerLevel(run, levels, guardReads.hostLines));
  run.step = RunStep::ChoosingEntry;
  TIERCOPY_TAKE(const float chosen, stages::chooseEntry(table, caller.level));
  TIERCOPY_TAKE(const runtime::Text* const templateName, table.name(chosen));

  run.step = RunStep::WritingSecurityFile;
  TIERCOPY_TRY(stages::writeSecurityFile(run.files, run.console, caller.prefixLine, caller.levelText, *templateName,
                                         run.tellNames ? &run.securityNames : nullptr));
  run.console.line(kTerminationLine);
  run.step = RunStep::Done;
  return {};
}

}  // namespace tiercopy::control
