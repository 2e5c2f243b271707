// The fatal path and the end processing that every run goes through.
#pragma once

#include "control/run_state.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::control {

// Writes the fatal report to standard output; the error number stays set.
void fatalPath(Run& run, const runtime::Failure& failure);

// Closes every channel, shows the key prompt after a fatal failure on a
// console, and restores the display.
void endProcessing(Run& run);

}  // namespace tiercopy::control
