// The double nearest to a decimal number, ties to even, from exact integer
// arithmetic: what a correctly rounding strtod gives, without a C library.
#pragma once

#include <cstdint>

namespace tiercopy::runtime {

// digits * 10^power for digits below 10^19. Values of 10^40 and more give
// infinity and values below 10^-50 give 0: as a single both are all they
// can be.
double nearestDouble(std::uint64_t digits, long power);

}  // namespace tiercopy::runtime
