#include "control/program.hpp"

#include <exception>
#include <new>

#include "control/end_of_run.hpp"
#include "control/error_trap.hpp"
#include "control/run_sequence.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::control {

using namespace tiercopy::runtime;

namespace {

// Runs a step with the exceptions of the language turned into failures, so
// that nothing ends the process: no memory is 7, anything else 51.
template <class Step>
void asFailures(Step&& step) {
  try {
    step();
  } catch (const Failure&) {
    throw;
  } catch (const std::bad_alloc&) {
    raise(errors::OutOfMemory);
  } catch (const std::exception&) {
    raise(errors::InternalError);
  }
}

void enterTrap(Run& run, const Failure& failure) {
  run.errorNumber = failure.number();
  const bool trappable = failure.number() >= 1 && failure.number() <= 255;
  if (!run.trapArmed || run.trapActive || !trappable) {
    fatalPath(run, failure);
    return;
  }
  run.trapActive = true;
  try {
    asFailures([&] { errorTrap(run); });
    run.errorNumber = 0;
  } catch (const Failure& inner) {
    fatalPath(run, inner);
  }
}

}  // namespace

RunEnding runProgramTelling(platform::Platform& platform) {
  Run run(platform);
  RunEnding ending;
  try {
    asFailures([&] { runSequence(run); });
    run.errorNumber = 0;
  } catch (const Failure& failure) {
    ending.errorNumber = failure.number();
    ending.where = failure.where();
    enterTrap(run, failure);
  }
  endProcessing(run);
  // Only the fatal path leaves an error number set.
  ending.fatalNumber = run.errorNumber;
  return ending;
}

int runProgram(platform::Platform& platform) {
  runProgramTelling(platform);
  return 0;
}

}  // namespace tiercopy::control
