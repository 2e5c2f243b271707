#include "control/program.hpp"

#include "control/end_of_run.hpp"
#include "control/error_trap.hpp"
#include "control/run_sequence.hpp"
#include "runtime/failures/fatal_report.hpp"
#include "platform/allocation_hook.hpp"
#include "runtime/failures/memory_check.hpp"

namespace tiercopy::control {

using namespace tiercopy::runtime;

namespace {

// A step that ended without a failure of its own may still have left the
// reserve freed behind it: that is 7 too.
Status withMemoryChecked(Status status, CallSite where = CallSite::current()) {
  if (!status.ok()) return status;
  return checkMemory(where);
}

void enterTrap(Run& run, platform::MemoryReserve& reserve, const Failure& failure) {
  run.errorNumber = failure.number();
  const bool trappable = failure.number() >= 1 && failure.number() <= 255;
  if (!run.trapArmed || run.trapActive || !trappable) {
    fatalPath(run, failure);
    return;
  }
  run.trapActive = true;
  // What the abandoned step held is free again: the trap has a reserve of its own.
  reserve.renew();
  const Status trapped = withMemoryChecked(errorTrap(run));
  if (trapped.ok()) {
    run.errorNumber = 0;
  } else {
    fatalPath(run, trapped.error());
  }
}

// Below 2 a run ends at once without a word; below 2.10 it says so first.
constexpr unsigned kLeastVersion = 200;
constexpr unsigned kVersionNeeded = 210;

RunEnding runRecorded(platform::Platform& platform, const LevelSource& levels);

}  // namespace

RunEnding runProgramTelling(platform::Platform& platform, const LevelSource& levels) {
  platform::SystemSettings* system = platform.system;
  bool breakChecking = false;
  if (system != nullptr) {
    const unsigned version = system->version();
    if (version < kLeastVersion) return {};
    if (version < kVersionNeeded) {
      platform.streams.writeStdout(fatalReport(errors::RequiresDos210, CallSite::current()));
      return {};
    }
    breakChecking = system->breakChecking();
    system->setBreakChecking(false);
  }
  RunEnding ending = runRecorded(platform, levels);
  if (system != nullptr) system->setBreakChecking(breakChecking);
  return ending;
}

namespace {

RunEnding runRecorded(platform::Platform& platform, const LevelSource& levels) {
  platform::MemoryReserve reserve;
  Run run(platform);
  RunEnding ending;
  const Status sequence = withMemoryChecked(runSequence(run, levels));
  ending.step = run.step;
  if (sequence.ok()) {
    run.errorNumber = 0;
  } else {
    ending.errorNumber = sequence.error().number();
    ending.where = sequence.error().where();
    enterTrap(run, reserve, sequence.error());
  }
  endProcessing(run);
  // Only the fatal path leaves an error number set.
  ending.fatalNumber = run.errorNumber;
  return ending;
}

}  // namespace

int runProgram(platform::Platform& platform) {
  runProgramTelling(platform);
  return 0;
}

}  // namespace tiercopy::control
