// The number text of a value: the sign position, then the digits in plain
// or exponent form. A number item is the number text and one blank.
#pragma once

#include <cstdint>
#include <string>

namespace tiercopy::runtime {

std::string numberText(float value);
std::string numberText(std::int16_t value);
std::string numberItem(float value);
std::string numberItem(std::int16_t value);

}  // namespace tiercopy::runtime
