// Starting one run of the program.
#pragma once

#include <sys/types.h>

#include <string>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge::posix {

struct Spawned {
  pid_t pid = -1;
  std::string problem;  // when pid is -1
};

// In its own session (no controlling terminal), in the run's directory, with
// standard input from /dev/null and standard output and error on the capture
// file; the bridge's environment with the run's settings over it.
Spawned spawnRun(const bridge::RunSpec& spec);

}  // namespace tiercopy::bridge::posix
