// Everything one run owns: the platform, the channel table, the console and
// the trap state. Passed down; nothing of it is global.
#pragma once

#include <cstdint>

#include "fileio/channels/channel_table.hpp"
#include "fileio/console/console.hpp"
#include "platform/platform.hpp"

namespace tiercopy::fileio {

struct Runtime {
  explicit Runtime(platform::Platform& p)
      : platform(p), files(p.files), console(p.display, p.streams) {}

  platform::Platform& platform;
  FileContext files;
  Console console;
  std::uint16_t errorNumber = 0;
  bool trapArmed = false;
  bool trapActive = false;
};

// Thrown by the early end of the run; not a failure.
struct EndOfRun {};

[[noreturn]] inline void endRun() { throw EndOfRun{}; }

}  // namespace tiercopy::fileio
