// Closing channels; output and append channels write out their buffer first.
#pragma once

#include <initializer_list>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

// A channel that is not open is passed over.
Status closeChannel(FileContext& files, int channel, CallSite where = CallSite::current());
Status closeChannels(FileContext& files, std::initializer_list<int> channels, CallSite where = CallSite::current());
// Closes every open channel; one that fails is released and its failure
// returned, leaving the channels not yet closed open. Allocates nothing.
Status closeAll(FileContext& files, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
