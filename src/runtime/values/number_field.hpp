// The number grammar of fields: &H, &O and & octal integers, decimals with
// E or D exponents, and the type characters ! # % &.
#pragma once

#include <string_view>

#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

// Fails with 6 beyond the single-precision range and 13 for a type
// character the number does not fit. A field without digits gives 0.
Outcome<float> convertNumberField(std::string_view field, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
