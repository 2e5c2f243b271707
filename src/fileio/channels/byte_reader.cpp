/*
 * Hands out an input channel's bytes one at a time from its buffer and refills the buffer when it
 * is used up. Both an empty read and an end-of-text mark clear moreInput, so later calls report
 * the end again without touching the file.
 */
#include "fileio/channels/byte_reader.hpp"

#include "fileio/failures/cause_numbers.hpp"
#include "fileio/failures/failure.hpp"

namespace tiercopy::fileio {

int takeByte(FileContext& context, Channel& channel) {
  if (!channel.moreInput) return kEndOfData;
  if (channel.position == channel.fill) {
    auto got = context.files.read(channel.handle, channel.buffer.data(), kBufferSize, false);
    if (!got.ok()) raise(conflictOrAccessNumber(got.cause()));
    channel.fill = got.value();
    channel.position = 0;
    if (channel.fill == 0) {
      channel.moreInput = false;
      return kEndOfData;
    }
  }
  std::uint8_t byte = channel.buffer[channel.position];
  if (byte == kEndOfTextMark) {
    channel.moreInput = false;
    return kEndOfData;
  }
  ++channel.position;
  return byte;
}

// Needs a takeByte that has just returned a byte: position is then at least 1, even after a
// refill. After kEndOfData no byte was taken, so there is nothing to put back.
void putBack(Channel& channel) { --channel.position; }

// Called after a CR. A LF that follows is swallowed and another byte goes back, so CR LF and a
// lone CR each count as one line end.
void finishLineEnd(FileContext& context, Channel& channel) {
  int next = takeByte(context, channel);
  if (next != '\n' && next != kEndOfData) putBack(channel);
}

Channel& readableChannel(FileContext& context, int number) {
  Channel* channel = context.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    raise(errors::InputPastEnd);
  }
  if (channel->mode == ChannelMode::Record) raise(errors::BadFileMode);
  return *channel;
}

}  // namespace tiercopy::fileio
