#include <unistd.h>

#include <climits>
#include <new>
#include <string>

#include "platform/allocation_hook.hpp"
#include "platform/host.hpp"
#include "platform/posix/posix_facts.hpp"
#include "platform/posix/posix_files.hpp"
#include "platform/posix/posix_host.hpp"
#include "platform/posix/terminal_display.hpp"

namespace tiercopy::platform {

int runOnHost(const ProgramBody& body, const HostOptions& options) {
  // The core throws nothing: a refused allocation frees the run's reserve and is tried again.
  std::set_new_handler([] {
    if (!releaseMemoryReserve()) throw std::bad_alloc();
  });
  if (options.shieldRun) posix::ignoreRunSignals();
  std::string workingDirectory;
  // getcwd() gives the canonical path; a directory given may need making so.
  bool canonical = false;
  if (options.workingDirectory) {
    workingDirectory = *options.workingDirectory;
  } else {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) workingDirectory = cwd;
    canonical = true;
  }
  posix::PosixFiles files(posix::PosixFiles::drivesFromEnvironment(), workingDirectory, canonical);
  posix::PosixFacts facts(files.names());
  posix::PosixStreams streams;
  auto display = posix::TerminalDisplay::forProcess(streams.stdoutIsConsole());
  posix::PosixKeyboard keyboard;
  posix::PosixClock clock;
  Platform platform{files, display, keyboard, clock, streams, facts};
  return body(platform);
}

}  // namespace tiercopy::platform
