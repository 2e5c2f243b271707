#include "platform/allocation_hook.hpp"
#include "platform/dos/crt/faults.hpp"
#include "platform/dos/dos_files.hpp"
#include "platform/dos/dos_host.hpp"
#include "platform/dos/video_display.hpp"
#include "platform/host.hpp"
#include "platform/last_words.hpp"

namespace tiercopy::platform {

// The node directory is DOS's current directory; a directory in the options
// is a host path, which DOS has none of.
int runOnHost(const ProgramBody& body, const HostOptions& options) {
  // A refused allocation frees the run's reserve and is tried again; with
  // nothing left to free, or at a fault of the library, the last words are said.
  dos::setAllocationFailureHandler(releaseMemoryReserve);
  dos::setLanguageFaultHandler(
      [](bool noMemory) { return sayLastWords(noMemory ? LanguageFault::NoMemory : LanguageFault::ProgramFault); });
  if (options.shieldRun) dos::shieldRun();
  dos::DosFiles files;
  dos::DosStreams streams;
  dos::VideoDisplay display;
  dos::BiosKeyboard keyboard;
  dos::DosClock clock;
  dos::DosSystem system;
  Platform platform{files, display, keyboard, clock, streams, &system};
  return body(platform);
}

}  // namespace tiercopy::platform
