/*
 * Reads text channels through takeByte, which both the end test and the line reader share, so a
 * byte taken to test for the end has to go back. A line is built from single bytes that need a
 * rule and from runs copied straight out of the channel's buffer. Failures are raised inside
 * atCallSite, with the caller's place.
 */
#include "fileio/channels/text_input.hpp"

#include "fileio/channels/byte_reader.hpp"

namespace tiercopy::fileio {

namespace {
constexpr std::size_t kMaxLineLength = 32766;
}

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
    int byte = takeByte(files, channel);
    if (byte == kEndOfData) raise(errors::InputPastEnd);
    line.clear();
    int previous = -1;
    while (byte != kEndOfData) {
      // A CR straight after LF is text, not an end: the bytes a, LF, CR, b, CR give one line of
      // four bytes, a, LF, CR, b.
      if (byte == '\r' && previous != '\n') {
        finishLineEnd(files, channel);
        break;
      }
      if (byte != 0) {
        if (line.size() == kMaxLineLength) raise(errors::IllegalFunctionCall);
        line += static_cast<char>(byte);
        previous = byte;
      }
      // Bytes that need no rule are taken from the buffer as one run.
      const std::uint8_t* buffer = channel.buffer.data();
      std::size_t end = channel.position;
      while (end < channel.fill && buffer[end] != '\r' && buffer[end] != 0 && buffer[end] != kEndOfTextMark) ++end;
      if (end > channel.position) {
        if (line.size() + (end - channel.position) > kMaxLineLength) raise(errors::IllegalFunctionCall);
        line.append(reinterpret_cast<const char*>(buffer + channel.position), end - channel.position);
        // Keeps the CR rule working when LF is the last byte of a run.
        previous = buffer[end - 1];
        channel.position = end;
      }
      byte = takeByte(files, channel);
    }
  });
}

Text readLine(FileContext& files, int number, CallSite where) {
  Text line;
  readLineInto(files, number, line, where);
  return line;
}

}  // namespace tiercopy::fileio
