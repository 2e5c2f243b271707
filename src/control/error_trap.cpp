/*
 * Reports a trapped error first on the console and then as a dated entry appended to the error
 * log, and ends by closing the channels. The console part comes first and needs no file, so the
 * number is shown even when the log cannot be opened. A log step that fails returns at once, and
 * the steps after it are not run.
 */
#include "control/error_trap.hpp"

#include <cstdint>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "runtime/values/clock_text.hpp"

namespace tiercopy::control {

using namespace tiercopy::runtime;
using runtime::Status;

namespace {
constexpr int kLogChannel = 5;
}

void armErrorTrap(Run& run) { run.trapArmed = true; }

Status errorTrap(Run& run) {
  auto& console = run.console;
  auto& files = run.files;
  // The trap is entered with numbers from 1 to 255, so the signed 16-bit form prints the same
  // value.
  const auto number = static_cast<std::int16_t>(run.errorNumber);

  console.line("An error has occurred, please notify the author:");
  console.line("");
  console.line("");
  console.text("Error #");
  console.numberLine(number);
  console.line("");
  console.line("");
  console.line("");

  TIERCOPY_TRY(openForAppend(files, kErrorLog, kLogChannel));
  TIERCOPY_TRY(writeText(files, kLogChannel, "An Error occurred on "));
  TIERCOPY_TRY(writeText(files, kLogChannel, dateText(run.platform.clock)));
  TIERCOPY_TRY(writeText(files, kLogChannel, " at "));
  TIERCOPY_TRY(writeText(files, kLogChannel, timeText(run.platform.clock)));
  TIERCOPY_TRY(writeLine(files, kLogChannel, " In TIERCOPY.EXE"));
  TIERCOPY_TRY(writeText(files, kLogChannel, "Error #"));
  TIERCOPY_TRY(writeIntegerLine(files, kLogChannel, static_cast<std::int16_t>(run.errorNumber)));
  TIERCOPY_TAKE(const Text rule, repeatedText(62, "*"));
  TIERCOPY_TRY(writeLine(files, kLogChannel, rule));
  TIERCOPY_TRY(closeChannel(files, kLogChannel));
  // Closes what the abandoned step left open; the log entry is complete by then.
  return closeAll(files);
}

}  // namespace tiercopy::control
