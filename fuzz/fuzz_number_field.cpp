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
  try {
    float value = runtime::convertNumberField(field);
    fuzz::require(std::isfinite(value), "a converted number is finite");
  } catch (const runtime::Failure& failure) {
    fuzz::requireNumber(failure, {6, 13});
  }
  return 0;
}
