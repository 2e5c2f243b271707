// The fatal path and the end processing that every run goes through.
#pragma once

#include "fileio/failures/failure.hpp"
#include "fileio/runtime.hpp"

namespace tiercopy::control {

// Writes the fatal report to standard output; the error number stays set.
void fatalPath(fileio::Runtime& runtime, const fileio::Failure& failure);

// Closes every channel, shows the key prompt after a fatal failure on a
// console, and restores the display.
void endProcessing(fileio::Runtime& runtime);

}  // namespace tiercopy::control
