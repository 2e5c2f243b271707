#pragma once

#include "control/level_source.hpp"
#include "control/run_state.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::control {

inline constexpr char kBanner[] = "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]";
inline constexpr char kTerminationLine[] = "Normal Program Termination...............";

// The stages in their fixed order, from arming the trap to the termination
// line, with the caller's level from levels. Returns early, with nothing more
// shown, on a configuration count of 0; the failure of a step ends it and is
// returned. run.step tells where it stopped.
runtime::Status runSequence(Run& run, const LevelSource& levels = {});

}  // namespace tiercopy::control
