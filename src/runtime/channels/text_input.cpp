#include "runtime/channels/text_input.hpp"

#include <cstring>

#include "runtime/channels/byte_reader.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kMaxLineLength = 32766;

// Moves the bytes that need no rule, up to the next CR, NUL byte or
// end-of-text mark in the buffer, into the line at once.
void takePlainRun(Channel& channel, Text& line, int& previous) {
  const std::size_t position = channel.position;
  if (position >= channel.fill) return;
  const std::uint8_t* buffer = channel.buffer.data();
  if (position >= channel.plainEnd) {
    // NUL bytes and marks are rare: one search of the rest of the block each.
    const std::size_t rest = channel.fill - position;
    const void* nul = std::memchr(buffer + position, 0, rest);
    const std::size_t nulAt = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - buffer) : channel.fill;
    const void* mark = std::memchr(buffer + position, kEndOfTextMark, nulAt - position);
    channel.plainEnd = mark ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - buffer) : nulAt;
  }
  const void* cr = std::memchr(buffer + position, '\r', channel.plainEnd - position);
  const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - buffer) : channel.plainEnd;
  if (end == position) return;
  if (line.size() + (end - position) > kMaxLineLength) raise(errors::IllegalFunctionCall);
  line.append(reinterpret_cast<const char*>(buffer + position), end - position);
  previous = buffer[end - 1];
  channel.position = end;
}

}  // namespace

bool endOfFile(FileContext& files, int number, CallSite where) {
  return atCallSite(where, [&] {
    Channel* channel = files.channels.find(number);
    if (channel == nullptr) raise(errors::BadFileNameOrNumber);
    if (channel->mode != ChannelMode::Input) raise(errors::BadFileMode);
    if (!channel->moreInput) return true;
    if (takeByte(files, *channel) == kEndOfData) return true;
    putBack(*channel);
    return false;
  });
}

void readLineInto(FileContext& files, int number, Text& line, CallSite where) {
  atCallSite(where, [&] {
    Channel& channel = readableChannel(files, number);
    if (takeByte(files, channel) == kEndOfData) raise(errors::InputPastEnd);
    putBack(channel);
    line.clear();
    int previous = -1;
    for (;;) {
      takePlainRun(channel, line, previous);
      const int byte = takeByte(files, channel);
      if (byte == kEndOfData) break;
      if (byte == '\r' && previous != '\n') {
        finishLineEnd(files, channel);
        break;
      }
      if (byte != 0) {
        if (line.size() == kMaxLineLength) raise(errors::IllegalFunctionCall);
        line += static_cast<char>(byte);
        previous = byte;
      }
    }
  });
}

Text readLine(FileContext& files, int number, CallSite where) {
  Text line;
  readLineInto(files, number, line, where);
  return line;
}

}  // namespace tiercopy::runtime
