// Buffered output of text channels: bytes reach the file only in full
// 512-byte blocks, at file length and at close.
#pragma once

#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

Status bufferBytes(FileContext& files, int number, Channel& channel, std::string_view bytes, CallSite where);
// The text and CR LF, as two writes would put them.
Status bufferLine(FileContext& files, int number, Channel& channel, std::string_view text, CallSite where);
// Writes what waits in the buffer, cutting the file first when that is
// pending. A short write releases the channel and fails with 61.
Status writeOutBuffer(FileContext& files, int number, Channel& channel, CallSite where);
// Closes the handle and drops the channel, ignoring what the close says.
void releaseChannel(FileContext& files, int number);

}  // namespace tiercopy::runtime
