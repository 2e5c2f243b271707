#pragma once

#include <string_view>

#include "fileio/channels/channel_table.hpp"
#include "fileio/failures/failure.hpp"

namespace tiercopy::fileio {

// Deletes every file that matches the name (wildcards allowed), in the order
// the directory search gives them: 53 when none does, 55 for one open on a
// channel (those deleted before it stay deleted), 75 for a refused delete.
void deleteFile(FileContext& files, std::string_view name, CallSite where = CallSite::current());

}  // namespace tiercopy::fileio
