#include <unistd.h>

#include <climits>
#include <string>

#include "control/program.hpp"
#include "platform/posix/posix_files.hpp"
#include "platform/posix/posix_host.hpp"
#include "platform/posix/terminal_display.hpp"

using namespace tiercopy::platform;

int main() {
  posix::ignoreRunSignals();
  char cwd[PATH_MAX];
  std::string workingDirectory = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
  posix::PosixFiles files(posix::PosixFiles::drivesFromEnvironment(), workingDirectory);
  posix::PosixStreams streams;
  auto display = posix::TerminalDisplay::forProcess(streams.stdoutIsConsole());
  posix::PosixKeyboard keyboard;
  posix::PosixClock clock;
  Platform platform{files, display, keyboard, clock, streams};
  return tiercopy::control::runProgram(platform);
}
