// Any file read field by field, the first byte choosing number or text
// targets: only the field-reading numbers may come, and the channel stays usable.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "runtime/channels/field_reader.hpp"
#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "fuzz_support.hpp"
#include "platform/memory/memory_files.hpp"

using namespace tiercopy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pattern = data[0];
  platform::memory::MemoryFiles files("C:\\");
  // The first byte picks the targets and is not part of the file, so a one-byte input gives an
  // empty file.
  files.writeFile("C:\\TIERCOPY.CFG", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  runtime::FileContext context(files);
  fuzz::required(runtime::openForInput(context, "TIERCOPY.CFG", 1), "the file opens");
  // The cap bounds the work in case 62 never comes to end the loop.
  for (int field = 0; field < 100000; ++field) {
    float number = 0;
    runtime::Text text;
    // The shift binds tighter than the mask, so field n is a number when bit n % 8 of the pattern
    // is set: pattern 5 makes fields 0, 2, 8 and 10 numbers.
    const bool asNumber = (pattern >> (field % 8) & 1) != 0;
    const runtime::Status read =
        asNumber ? runtime::readField(context, 1, {&number}) : runtime::readField(context, 1, {&text});
    if (!read.ok()) {
      fuzz::requireNumber(read.error(), {5, 6, 13, 62});
      if (read.error().number() == 62) break;
      // After 5, 6 or 13 the same channel is read again without being reopened.
      continue;
    }
    if (asNumber) fuzz::require(std::isfinite(number), "a number field is finite");
    if (!asNumber) fuzz::require(text.size() <= 32766, "a field holds at most 32,766 bytes");
  }
  fuzz::required(runtime::closeAll(context), "the channels close");
  return 0;
}
