#pragma once

#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

// Deletes every file that matches the name (wildcards allowed), in the order
// the directory search gives them: 53 when none does, 55 for one open on a
// channel (those deleted before it stay deleted), 75 for a refused delete.
Status deleteFile(FileContext& files, std::string_view name, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
