#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "platform/allocation_hook.hpp"
#include "platform/host.hpp"
#include "platform/last_words.hpp"
#include "platform/posix/posix_facts.hpp"
#include "platform/posix/posix_files.hpp"
#include "platform/posix/posix_host.hpp"
#include "platform/posix/terminal_display.hpp"

namespace tiercopy::platform {

int runToolOnHost(const ToolBody& body, const HostOptions& options) {
  // Nothing throws into the program: a refused allocation frees the run's
  // reserve and is tried again; with nothing left to free, or at a fault of
  // the library, the last words are said and the process ends, as on DOS. A
  // failable request comes back empty instead: the library's nothrow new
  // turns the bad_alloc into null before any frame of the program.
  std::set_new_handler([] {
    if (releaseMemoryReserve()) return;
    if (failableAllocationWanted()) throw std::bad_alloc();
    std::_Exit(sayLastWords(LanguageFault::NoMemory));
  });
  std::set_terminate([] { std::_Exit(sayLastWords(LanguageFault::ProgramFault)); });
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
  if (options.linksLeaveTheDrives) files.letLinksLeaveTheDrives();
  posix::PosixFacts facts(files.names());
  posix::PosixStreams streams;
  auto display = posix::TerminalDisplay::forProcess(streams.stdoutIsConsole());
  posix::PosixKeyboard keyboard;
  posix::PosixClock clock;
  Platform platform{files, display, keyboard, clock, streams};
  return body(platform, facts);
}

int runOnHost(const ProgramBody& body, const HostOptions& options) {
  return runToolOnHost([&](Platform& platform, FileInspector&) { return body(platform); }, options);
}

}  // namespace tiercopy::platform
