/*
 * Handles the cases that the inline byte functions leave over: an exhausted buffer, the end of the
 * file and the end-of-text mark. Once moreInput is cleared, further takes return kEndOfData
 * without reading, so callers may ask again after the end.
 */
#include "runtime/channels/byte_reader.hpp"

#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

Outcome<int> takeByteFromFile(FileContext& files, Channel& channel, CallSite where) {
  if (!channel.moreInput) return kEndOfData;
  if (channel.position == channel.fill) {
    // A refused read leaves fill, position and offset untouched. After a good one, offset lies
    // past the whole block, which readPosition relies on when it subtracts fill.
    auto got = files.host.readAt(channel.handle, channel.offset, channel.buffer.data(), kBufferSize, false);
    if (!got.ok()) return fail(refusalNumber(FileOperation::Read, channel.mode, got.cause()), where);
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
  return int{byte};
}

Status finishLineEndFromFile(FileContext& files, Channel& channel, CallSite where) {
  TIERCOPY_TAKE(const int next, takeByte(files, channel, where));
  // Reached when, for instance, CR was the last byte of a block and LF may start the next. The end
  // of data moved no position, so there is nothing to put back.
  if (next != '\n' && next != kEndOfData) putBack(channel);
  return {};
}

Failure unreadableChannel(const Channel* channel, CallSite where) {
  if (channel == nullptr) return fail(errors::BadFileNameOrNumber, where);
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    return fail(errors::InputPastEnd, where);
  }
  return fail(errors::BadFileMode, where);
}

}  // namespace tiercopy::runtime
