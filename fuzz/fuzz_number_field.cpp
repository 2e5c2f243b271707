// The number grammar on any bytes: a finite value, or 6 or 13.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/values/number_field.hpp"
#include "fuzz_support.hpp"

using namespace tiercopy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view field(reinterpret_cast<const char*>(data), size);
  auto value = runtime::convertNumberField(field);
  if (value.ok()) {
    fuzz::require(std::isfinite(value.value()), "a converted number is finite");
  } else {
    fuzz::requireNumber(value.error(), {6, 13});
  }
  return 0;
}
