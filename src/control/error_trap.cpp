#include "control/error_trap.hpp"

#include <cstdint>

#include "fileio/values/clock_text.hpp"
#include "fileio/channels/text_channels.hpp"

namespace tiercopy::control {

using namespace tiercopy::fileio;

namespace {
constexpr int kLogChannel = 5;
}

void armErrorTrap(Runtime& runtime) { runtime.trapArmed = true; }

void errorTrap(Runtime& runtime) {
  auto& console = runtime.console;
  auto& files = runtime.files;
  const auto number = static_cast<std::int16_t>(runtime.errorNumber);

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
  writeText(files, kLogChannel, dateText(runtime.platform.clock));
  writeText(files, kLogChannel, " at ");
  writeText(files, kLogChannel, timeText(runtime.platform.clock));
  writeLine(files, kLogChannel, " In TIERCOPY.EXE");
  writeText(files, kLogChannel, "Error #");
  writeIntegerLine(files, kLogChannel, static_cast<std::int16_t>(runtime.errorNumber));
  writeLine(files, kLogChannel, repeatedText(62, "*"));
  closeChannel(files, kLogChannel);
  closeAll(files);
}

}  // namespace tiercopy::control
