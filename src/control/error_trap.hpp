// The error trap: where every failed run ends. It tells the console,
// appends a dated entry to Tiercopy.ERR and closes every channel.
#pragma once

#include "fileio/runtime.hpp"

namespace tiercopy::control {

inline constexpr char kErrorLog[] = "Tiercopy.ERR";

void armErrorTrap(fileio::Runtime& runtime);
// Runs with the trap active; a failure inside it propagates to the fatal path.
void errorTrap(fileio::Runtime& runtime);

}  // namespace tiercopy::control
