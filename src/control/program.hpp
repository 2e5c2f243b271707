#pragma once

#include "platform/platform.hpp"

namespace tiercopy::control {

// One whole run on the given platform. Returns the exit status, always 0.
int runProgram(platform::Platform& platform);

}  // namespace tiercopy::control
