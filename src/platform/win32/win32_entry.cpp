#include <cstdlib>
#include <exception>
#include <new>

#include "platform/allocation_hook.hpp"
#include "platform/host.hpp"
#include "platform/last_words.hpp"
#include "platform/win32/console_display.hpp"
#include "platform/win32/win32_facts.hpp"
#include "platform/win32/win32_files.hpp"
#include "platform/win32/win32_host.hpp"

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
  win32::reportDriveFaultsQuietly();
  if (options.shieldRun) win32::ignoreBreaks();
  const std::string workingDirectory = options.workingDirectory ? *options.workingDirectory : win32::processDirectory();
  win32::Win32Files files(win32::Win32Files::drivesFromEnvironment(), workingDirectory);
  if (options.linksLeaveTheDrives) files.letLinksLeaveTheDrives();
  win32::Win32Facts facts(files.names());
  win32::Win32Streams streams;
  auto display = win32::ConsoleDisplay::forProcess(streams.stdoutIsConsole());
  win32::Win32Keyboard keyboard;
  win32::Win32Clock clock;
  Platform platform{files, display, keyboard, clock, streams};
  return body(platform, facts);
}

int runOnHost(const ProgramBody& body, const HostOptions& options) {
  return runToolOnHost([&](Platform& platform, FileInspector&) { return body(platform); }, options);
}

}  // namespace tiercopy::platform
