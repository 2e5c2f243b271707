// Taking bytes from an input channel: 512-byte blocks, the end-of-text mark
// (left unread) and putting back the byte just taken.
#pragma once

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

inline constexpr int kEndOfData = -1;
inline constexpr unsigned char kEndOfTextMark = 0x1A;

// Refills the buffer or meets the end of data: takeByte's slow path.
Outcome<int> takeByteFromFile(FileContext& files, Channel& channel, CallSite where);

// The next byte, or kEndOfData at the end of the file or at a mark; a
// refused read fails with the operation's call site.
[[gnu::always_inline]] inline Outcome<int> takeByte(FileContext& files, Channel& channel, CallSite where) {
  if (channel.moreInput && channel.position < channel.fill && channel.buffer[channel.position] != kEndOfTextMark) {
    return int{channel.buffer[channel.position++]};
  }
  return takeByteFromFile(files, channel, where);
}
// Puts back the byte that the last takeByte returned.
inline void putBack(Channel& channel) { --channel.position; }

// finishLineEnd's slow path: at the end of the buffer or at a mark.
Status finishLineEndFromFile(FileContext& files, Channel& channel, CallSite where);

// After a CR that ends a line or a field: an LF goes with it, the end of
// data is left alone, any other byte is put back.
inline Status finishLineEnd(FileContext& files, Channel& channel, CallSite where) {
  if (channel.moreInput && channel.position < channel.fill) {
    const std::uint8_t next = channel.buffer[channel.position];
    if (next == '\n') {
      ++channel.position;
      return {};
    }
    if (next != kEndOfTextMark) return {};
  }
  return finishLineEndFromFile(files, channel, where);
}

// The file offset of the next byte that takeByte would look at.
inline std::uint32_t readPosition(const Channel& channel) {
  return channel.offset - static_cast<std::uint32_t>(channel.fill) + static_cast<std::uint32_t>(channel.position);
}

// readableChannel's failures.
Failure unreadableChannel(const Channel* channel, CallSite where);

// The input channel for a read; 52 when it is not open, 62 for output or
// append, 54 for a record channel.
inline Outcome<Channel*> readableChannel(FileContext& files, int number, CallSite where = CallSite::current()) {
  Channel* channel = files.channels.find(number);
  if (channel != nullptr && channel->mode == ChannelMode::Input) return channel;
  return unreadableChannel(channel, where);
}

}  // namespace tiercopy::runtime
