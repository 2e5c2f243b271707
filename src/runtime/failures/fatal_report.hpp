// The fatal report: what a failure that cannot be trapped writes to
// standard output.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

// Four hex digits naming the source file, ":", the line as four hex digits.
std::string locationText(const CallSite& where);

std::string fatalReport(std::uint16_t number, const CallSite& where);

}  // namespace tiercopy::runtime
