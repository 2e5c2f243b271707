// Writing to output and append channels: bytes as they are, lines with CR LF.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

Status writeText(FileContext& files, int channel, std::string_view text, CallSite where = CallSite::current());
Status writeLine(FileContext& files, int channel, std::string_view text, CallSite where = CallSite::current());
// The number item of the value (sign or blank, digits, blank), then CR LF.
Status writeIntegerLine(FileContext& files, int channel, std::int16_t value, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
