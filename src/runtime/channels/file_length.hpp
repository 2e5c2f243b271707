#pragma once

#include <cstdint>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

// The size of the file with everything written through the channel so far;
// 52 when it is not open, 63 when the size cannot be taken.
Outcome<std::int32_t> fileLength(FileContext& files, int channel, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
