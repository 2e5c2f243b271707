#include "runtime/channels/byte_reader.hpp"

#include "runtime/failures/failure.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

int takeByteFromFile(FileContext& files, Channel& channel) {
  if (!channel.moreInput) return kEndOfData;
  if (channel.position == channel.fill) {
    auto got = files.host.readAt(channel.handle, channel.offset, channel.buffer.data(), kBufferSize, false);
    if (!got.ok()) raise(refusalNumber(FileOperation::Read, channel.mode, got.cause()));
    channel.fill = got.value();
    channel.offset += static_cast<std::uint32_t>(channel.fill);
    channel.position = 0;
    channel.plainEnd = 0;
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

void putBack(Channel& channel) { --channel.position; }

void finishLineEnd(FileContext& files, Channel& channel) {
  int next = takeByte(files, channel);
  if (next != '\n' && next != kEndOfData) putBack(channel);
}

Channel& readableChannel(FileContext& files, int number) {
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    raise(errors::InputPastEnd);
  }
  if (channel->mode == ChannelMode::Record) raise(errors::BadFileMode);
  return *channel;
}

}  // namespace tiercopy::runtime
