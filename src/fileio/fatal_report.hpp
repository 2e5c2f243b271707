// The fatal report: what a failure that cannot be trapped writes to
// standard output.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>

namespace tiercopy::fileio {

// Four hex digits naming the source file, ":", the line as four hex digits.
std::string locationText(const std::source_location& where);

std::string fatalReport(std::uint16_t number, const std::source_location& where);

}  // namespace tiercopy::fileio
