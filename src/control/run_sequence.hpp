#pragma once

#include "fileio/runtime.hpp"

namespace tiercopy::control {

inline constexpr char kBanner[] = "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]";
inline constexpr char kTerminationLine[] = "Normal Program Termination...............";

// The stages in their fixed order, from arming the trap to the termination line.
void runSequence(fileio::Runtime& runtime);

}  // namespace tiercopy::control
