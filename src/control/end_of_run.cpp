/*
 * Ends a run by closing its channels, reporting each close that fails, and waiting for a key after
 * an error before the console is finished.
 */
#include "control/end_of_run.hpp"

#include "runtime/channels/channel_close.hpp"
#include "runtime/failures/fatal_report.hpp"
#include "runtime/failures/messages.hpp"

namespace tiercopy::control {

using namespace tiercopy::runtime;

// A later failure replaces the number of an earlier one.
void fatalPath(Run& run, const Failure& failure) {
  run.errorNumber = failure.number();
  run.platform.streams.writeStdout(fatalReport(failure.number(), failure.where()));
}

void endProcessing(Run& run) {
  run.trapActive = true;
  // Each failing close releases its channel, so this ends.
  for (;;) {
    const Status closed = closeAll(run.files);
    if (closed.ok()) break;
    fatalPath(run, closed.error());
  }
  auto& streams = run.platform.streams;
  // Tested after the closes, so their failures count too; redirected input or output means no
  // wait.
  if (run.errorNumber != 0 && run.errorNumber < errors::RequiresDos210 && streams.stdinIsConsole() &&
      streams.stdoutIsConsole()) {
    auto& keyboard = run.platform.keyboard;
    streams.writeStdout("\r\n");
    streams.writeStdout(pieces::HitAnyKey);
    keyboard.pause();
    // Keys typed earlier must not answer the prompt.
    keyboard.discardTypeahead();
    keyboard.waitKey();
    streams.writeStdout("\r\n");
  }
  run.console.finish();
}

}  // namespace tiercopy::control
