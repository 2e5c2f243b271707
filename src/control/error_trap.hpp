// The error trap: where every failed run ends. It tells the console,
// appends a dated entry to Tiercopy.ERR and closes every channel.
#pragma once

#include "control/run_state.hpp"
#include "runtime/failures/failure.hpp"
#include "stages/node_files.hpp"

namespace tiercopy::control {

using stages::kErrorLog;

void armErrorTrap(Run& run);
// Runs with the trap active; a failure inside it is returned, for the fatal path.
runtime::Status errorTrap(Run& run);

}  // namespace tiercopy::control
