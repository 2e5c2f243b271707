// The file-name rules on any name: a normalised name is full, upper case,
// at most 129 characters and normalises to itself; else 52, 53, 64 or 68.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/channels/file_names.hpp"
#include "fuzz_support.hpp"
#include "platform/dos_name.hpp"
#include "platform/memory/memory_files.hpp"

using namespace tiercopy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Drive C: alone exists: D: and the rest have no current directory.
  static platform::memory::MemoryFiles files("C:\\NODE");
  std::string name(reinterpret_cast<const char*>(data), size);
  for (auto use : {runtime::NameUse::Open, runtime::NameUse::Delete}) {
    auto outcome = runtime::normaliseName(name, use, files);
    if (!outcome.ok()) {
      fuzz::requireNumber(outcome.error(), {52, 53, 64, 68});
      continue;
    }
    {
      const std::string normalised = std::move(outcome).value();
      fuzz::require(normalised.size() <= 129, "at most 129 characters");
      fuzz::require(normalised.size() >= 3 && normalised[1] == ':' && normalised[2] == '\\', "a full path");
      for (char c : normalised.substr(2)) {
        fuzz::require(!(c >= 'a' && c <= 'z'), "upper case");
        fuzz::require(!platform::isForbiddenNameByte(static_cast<unsigned char>(c)), "no forbidden byte");
        fuzz::require(c != '/', "backslashes only");
      }
      auto again = runtime::normaliseName(normalised, use, files);
      fuzz::require(again.ok() && again.value() == normalised, "normalising twice changes nothing");
    }
  }
  return 0;
}
