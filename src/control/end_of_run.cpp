#include "control/end_of_run.hpp"

#include "fileio/failures/fatal_report.hpp"
#include "fileio/failures/messages.hpp"
#include "fileio/channels/text_channels.hpp"

namespace tiercopy::control {

using namespace tiercopy::fileio;

void fatalPath(Runtime& runtime, const Failure& failure) {
  runtime.errorNumber = failure.number();
  runtime.platform.streams.writeStdout(fatalReport(failure.number(), failure.where()));
}

void endProcessing(Runtime& runtime) {
  runtime.trapActive = true;
  // Each failing close releases its channel, so this ends.
  for (;;) {
    try {
      closeAll(runtime.files);
      break;
    } catch (const Failure& failure) {
      fatalPath(runtime, failure);
    }
  }
  auto& streams = runtime.platform.streams;
  if (runtime.errorNumber != 0 && runtime.errorNumber < errors::RequiresDos210 &&
      streams.stdinIsConsole() && streams.stdoutIsConsole()) {
    auto& keyboard = runtime.platform.keyboard;
    streams.writeStdout("\r\n");
    streams.writeStdout(pieces::HitAnyKey);
    keyboard.pause();
    keyboard.discardTypeahead();
    keyboard.waitKey();
    streams.writeStdout("\r\n");
  }
  runtime.console.finish();
}

}  // namespace tiercopy::control
