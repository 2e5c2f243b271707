/*
 * Hands the program body to the host and exits with its result.
 */
#include "control/program.hpp"
#include "platform/host.hpp"

int main() { return tiercopy::platform::runOnHost(tiercopy::control::runProgram); }
