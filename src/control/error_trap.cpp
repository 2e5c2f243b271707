#include "control/error_trap.hpp"

#include <cstdint>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "runtime/values/clock_text.hpp"

namespace tiercopy::control {

using namespace tiercopy::runtime;

namespace {
constexpr int kLogChannel = 5;
}

void armErrorTrap(Run& run) { run.trapArmed = true; }

void errorTrap(Run& run) {
  auto& console = run.console;
  auto& files = run.files;
  const auto number = static_cast<std::int16_t>(run.errorNumber);

  console.line("An error has occurred, please notify the author:");
  console.line("");
  console.line("");
  console.text("Error #");
  console.numberLine(number);
  console.line("");
  console.line("");
  console.line("");

  openForAppend(files, kErrorLog, kLogChannel);
  writeText(files, kLogChannel, "An Error occurred on ");
  writeText(files, kLogChannel, dateText(run.platform.clock));
  writeText(files, kLogChannel, " at ");
  writeText(files, kLogChannel, timeText(run.platform.clock));
  writeLine(files, kLogChannel, " In TIERCOPY.EXE");
  writeText(files, kLogChannel, "Error #");
  writeIntegerLine(files, kLogChannel, static_cast<std::int16_t>(run.errorNumber));
  writeLine(files, kLogChannel, repeatedText(62, "*"));
  closeChannel(files, kLogChannel);
  closeAll(files);
}

}  // namespace tiercopy::control
