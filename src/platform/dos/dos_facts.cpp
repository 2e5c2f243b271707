#include "platform/dos/dos_facts.hpp"

#include "platform/dos/dos_error_cause.hpp"
#include "platform/dos/interrupts.hpp"

namespace tiercopy::platform::dos {

namespace {
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kVolume = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
// Hidden, system and directory entries are found as well as normal ones.
constexpr std::uint32_t kEveryEntry = 0x16;
}  // namespace

Result<FileFacts> DosInspector::describe(const std::string& path) {
  // The disk transfer area of find first: attribute at 15h, size at 1Ah.
  std::uint8_t area[43] = {};
  Registers r;
  r.ax = 0x1A00;
  r.dx = offsetOf(area);
  callDos(r);

  FileFacts facts;
  facts.hostPath = path;
  r = Registers{};
  r.ax = 0x4E00;
  r.cx = kEveryEntry;
  r.dx = offsetOf(path.c_str());
  callDos(r);
  if (r.carry) {
    const std::uint16_t code = extendedError();
    if (code == 2 || code == 18) return facts;
    return causeOfError(code);
  }
  const std::uint8_t attributes = area[0x15];
  facts.exists = true;
  facts.directory = (attributes & kDirectory) != 0;
  facts.regular = (attributes & (kDirectory | kVolume)) == 0;
  facts.readOnly = (attributes & kReadOnly) != 0;
  facts.size = std::uint32_t{area[0x1A]} | std::uint32_t{area[0x1B]} << 8 | std::uint32_t{area[0x1C]} << 16 |
               std::uint32_t{area[0x1D]} << 24;
  if (facts.readOnly || !facts.regular) {
    facts.opening = Cause::AccessDenied;
    facts.removing = Cause::AccessDenied;
  }
  return facts;
}

}  // namespace tiercopy::platform::dos
