#include "control/program.hpp"

#include "control/end_of_run.hpp"
#include "control/error_trap.hpp"
#include "control/run_sequence.hpp"
#include "runtime/failures/fatal_report.hpp"
#include "platform/allocation_hook.hpp"
#include "platform/last_words.hpp"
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

// The system's break checking, switched off for the run and put back at
// every end of it, the one past the reserve included.
struct BreakSetting {
  platform::SystemSettings* system;
  bool recorded = false;

  explicit BreakSetting(platform::SystemSettings* settings) : system(settings) {
    if (system == nullptr) return;
    recorded = system->breakChecking();
    system->setBreakChecking(false);
  }
  void restore() const {
    if (system != nullptr) system->setBreakChecking(recorded);
  }
};

struct RunInProgress {
  Run& run;
  const BreakSetting& breakSetting;
};

// No memory left past the reserve, or a fault of the library, ends the run
// on the fatal path with 7, or with 51.
int endOnLanguageFault(void* owner, platform::LanguageFault fault) {
  const RunInProgress& inProgress = *static_cast<RunInProgress*>(owner);
  const std::uint16_t number =
      fault == platform::LanguageFault::NoMemory ? errors::OutOfMemory : errors::InternalError;
  fatalPath(inProgress.run, Failure(number, CallSite::current()));
  endProcessing(inProgress.run);
  inProgress.breakSetting.restore();
  return 0;
}

RunEnding runRecorded(platform::Platform& platform, const LevelSource& levels, bool tellNames,
                      const BreakSetting& breakSetting) {
  platform::MemoryReserve reserve;
  Run run(platform);
  run.tellNames = tellNames;
  RunInProgress inProgress{run, breakSetting};
  const platform::LastWords lastWords(endOnLanguageFault, &inProgress);
  RunEnding ending;
  const Status sequence = withMemoryChecked(runSequence(run, levels));
  ending.step = run.step;
  ending.templatePath = run.securityNames.templatePath;
  ending.securityFile = run.securityNames.securityFile;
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

RunEnding runProgramTelling(platform::Platform& platform, const LevelSource& levels, bool tellNames) {
  if (platform.system != nullptr) {
    const unsigned version = platform.system->version();
    if (version < kLeastVersion) return {};
    if (version < kVersionNeeded) {
      platform.streams.writeStdout(fatalReport(errors::RequiresDos210, CallSite::current()));
      return {};
    }
  }
  const BreakSetting breakSetting(platform.system);
  RunEnding ending = runRecorded(platform, levels, tellNames, breakSetting);
  breakSetting.restore();
  return ending;
}

int runProgram(platform::Platform& platform) {
  runProgramTelling(platform, {}, false);
  return 0;
}

}  // namespace tiercopy::control
