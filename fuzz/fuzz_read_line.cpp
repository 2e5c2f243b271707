// Any file read line by line until its end: lines stay within 32,766 bytes,
// hold no NUL and no CR that ends a line, and the only failure is 5.
#include <cstddef>
#include <cstdint>

#include "fileio/text_channels.hpp"
#include "fuzz_support.hpp"
#include "platform/posix/posix_files.hpp"

using namespace tiercopy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeScratchFile("IN.TXT", std::string(reinterpret_cast<const char*>(data), size));
  platform::posix::PosixFiles files({{'C', fuzz::scratchDirectory()}}, fuzz::scratchDirectory());
  fileio::FileContext context(files);
  fileio::openForInput(context, "IN.TXT", 1);
  std::size_t lines = 0;
  try {
    while (!fileio::endOfFile(context, 1)) {
      fileio::Text line = fileio::readLine(context, 1);
      fuzz::require(line.size() <= 32766, "a line holds at most 32,766 bytes");
      fuzz::require(line.find('\0') == std::string::npos, "NUL bytes are dropped");
      for (std::size_t i = 0; i < line.size(); ++i) {
        fuzz::require(line[i] != '\r' || (i > 0 && line[i - 1] == '\n'), "only a CR after an LF stays");
      }
      ++lines;
    }
    fuzz::require(lines <= size, "no more lines than bytes");
  } catch (const fileio::Failure& failure) {
    fuzz::requireNumber(failure, {5});
  }
  fileio::closeAll(context);
  return 0;
}
