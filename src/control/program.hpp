#pragma once

#include <cstdint>

#include "control/level_source.hpp"
#include "control/run_step.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"
#include "platform/platform.hpp"

namespace tiercopy::control {

// One whole run on the given platform. Returns the exit status, always 0.
int runProgram(platform::Platform& platform);

// How a run ended, for a tool that runs the program to learn what it does.
struct RunEnding {
  std::uint16_t errorNumber = 0;  // the failure that ended the sequence; 0 for none
  runtime::CallSite where;         // the statement that raised it
  std::uint16_t fatalNumber = 0;  // the last failure that took the fatal path; 0 for none
  RunStep step = RunStep::DeletingPreviousFile;  // where the sequence stopped
  // What the run copied, and to where; empty when it got to no security file.
  runtime::Text templatePath;
  runtime::Text securityFile;
};

// The same run, telling how it ended; the caller's level from levels, or
// from the caller's record. The names it wrote are told when tellNames is
// set: keeping them costs a run on DOS room for two more texts.
RunEnding runProgramTelling(platform::Platform& platform, const LevelSource& levels = {}, bool tellNames = true);

}  // namespace tiercopy::control
