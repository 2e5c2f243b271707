// Everything one run owns: the platform, the file context and channel
// table, the console and the trap state. Passed down; nothing is global.
#pragma once

#include <cstdint>

#include "control/run_step.hpp"
#include "runtime/channels/channel_table.hpp"
#include "runtime/console/console.hpp"
#include "stages/security_file.hpp"
#include "platform/platform.hpp"

namespace tiercopy::control {

struct Run {
  explicit Run(platform::Platform& p) : platform(p), files(p.files), console(p.display, p.streams) {}

  platform::Platform& platform;
  runtime::FileContext files;
  runtime::Console console;
  std::uint16_t errorNumber = 0;  // the current error number
  bool trapArmed = false;
  bool trapActive = false;
  RunStep step = RunStep::DeletingPreviousFile;
  // The template and the security file, kept only for a tool that asks;
  // empty until the run opens them.
  bool tellNames = false;
  stages::SecurityNames securityNames;
};

}  // namespace tiercopy::control
