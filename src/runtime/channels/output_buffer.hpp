// Buffered output of text channels: bytes reach the file only in full
// 512-byte blocks, at file length and at close.
#pragma once

#include <string_view>

#include "runtime/channels/channel_table.hpp"

namespace tiercopy::runtime {

void bufferBytes(FileContext& files, int number, Channel& channel, std::string_view bytes);
// The text and CR LF, as two writes would put them.
void bufferLine(FileContext& files, int number, Channel& channel, std::string_view text);
// Writes what waits in the buffer, cutting the file first when that is
// pending. A short write releases the channel and raises 61.
void writeOutBuffer(FileContext& files, int number, Channel& channel);
// Closes the handle and drops the channel, ignoring what the close says.
void releaseChannel(FileContext& files, int number);

}  // namespace tiercopy::runtime
