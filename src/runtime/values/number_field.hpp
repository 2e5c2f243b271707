// The number grammar of fields: &H, &O and & octal integers, decimals with
// E or D exponents, and the type characters ! # % &.
#pragma once

#include <string_view>

namespace tiercopy::runtime {

// Raises 6 beyond the single-precision range and 13 for a type character
// the number does not fit. A field without digits gives 0.
float convertNumberField(std::string_view field);

}  // namespace tiercopy::runtime
