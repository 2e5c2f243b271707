// Any file read line by line until its end must give the lines that the
// line rules give, read byte by byte by a plain reference; the only
// failure is 5, for a line longer than 32,766 bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "fuzz_support.hpp"
#include "platform/memory/memory_files.hpp"

using namespace tiercopy;

namespace {

// The line rules, one byte at a time. Nothing when a line is too long.
std::optional<std::vector<std::string>> referenceLines(std::string data) {
  data = data.substr(0, data.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < data.size()) {
    std::string line;
    int previous = -1;
    while (i < data.size()) {
      char c = data[i++];
      if (c == '\0') continue;
      if (c == '\r' && previous != '\n') {
        if (i < data.size() && data[i] == '\n') ++i;
        break;
      }
      line += c;
      previous = static_cast<unsigned char>(c);
    }
    if (line.size() > 32766) return std::nullopt;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::memory::MemoryFiles files("C:\\");
  files.writeFile("C:\\IN.TXT", std::string(reinterpret_cast<const char*>(data), size));
  runtime::FileContext context(files);
  fuzz::required(runtime::openForInput(context, "IN.TXT", 1), "the file opens");
  auto expected = referenceLines(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> lines;
  for (;;) {
    if (fuzz::required(runtime::endOfFile(context, 1), "the end is told")) {
      fuzz::require(expected.has_value() && lines == *expected, "the lines of the line rules");
      break;
    }
    auto line = runtime::readLine(context, 1);
    if (!line.ok()) {
      fuzz::requireNumber(line.error(), {5});
      fuzz::require(!expected.has_value(), "5 only for a line over 32,766 bytes");
      break;
    }
    lines.push_back(std::move(line).value());
  }
  fuzz::required(runtime::closeAll(context), "the channels close");
  return 0;
}
