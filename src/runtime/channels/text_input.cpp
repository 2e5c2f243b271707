/*
 * Reads lines from input channels and tells when their data ends. Both jobs look one byte ahead
 * with takeByte and then putBack, so that the byte is still there for the next read. A line is
 * gathered by LineScan, which assemble may run again from the line's start; it therefore keeps its
 * progress in locals of into. Within a scan, takePlainRun moves whole stretches and takeByte deals
 * with the byte that stops each.
 */
#include "runtime/channels/text_input.hpp"

#include <cstring>

#include "runtime/channels/byte_reader.hpp"
#include "runtime/channels/text_assembly.hpp"
#include "runtime/failures/memory_check.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kMaxLineLength = 32766;

// Moves the bytes that need no rule, up to the next CR, NUL byte or
// end-of-text mark in the buffer, into the line at once.
Status takePlainRun(Channel& channel, TextAssembly& line, int& previous) {
  const std::size_t position = channel.position;
  if (position >= channel.fill) return {};
  const std::uint8_t* buffer = channel.buffer.data();
  // plainEnd is kept in the channel, so later lines in the same block skip these two searches
  // until position reaches it.
  if (position >= channel.plainEnd) {
    // NUL bytes and marks are rare: one search of the rest of the block each.
    const std::size_t rest = channel.fill - position;
    const void* nul = std::memchr(buffer + position, 0, rest);
    const std::size_t nulAt = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - buffer) : channel.fill;
    // Searched only up to the NUL, so plainEnd is whichever comes first.
    const void* mark = std::memchr(buffer + position, kEndOfTextMark, nulAt - position);
    channel.plainEnd = mark ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - buffer) : nulAt;
  }
  const void* cr = std::memchr(buffer + position, '\r', channel.plainEnd - position);
  const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - buffer) : channel.plainEnd;
  if (end == position) return {};
  TIERCOPY_TRY(line.add(reinterpret_cast<const char*>(buffer + position), end - position));
  previous = buffer[end - 1];
  channel.position = end;
  return {};
}

// The line rules, from the first byte of a line on.
class LineScan final : public TextScan {
 public:
  LineScan(FileContext& files, Channel& channel, CallSite where) : files_(files), channel_(channel), where_(where) {}

  Status into(TextAssembly& line) override {
    int previous = -1;
    for (;;) {
      TIERCOPY_TRY(takePlainRun(channel_, line, previous));
      TIERCOPY_TAKE(const int byte, takeByte(files_, channel_, where_));
      // Data that ends without a CR still makes a line.
      if (byte == kEndOfData) return {};
      // A CR right after LF is kept: in "A", LF, CR, CR the first CR joins the line and the second
      // ends it. With previous at -1, a CR at the start ends an empty line.
      if (byte == '\r' && previous != '\n') return finishLineEnd(files_, channel_, where_);
      // A dropped NUL leaves previous alone, so in LF, NUL, CR the CR still counts as following
      // LF.
      if (byte != 0) {
        TIERCOPY_TRY(line.add(byte));
        previous = byte;
      }
    }
  }

 private:
  FileContext& files_;
  Channel& channel_;
  CallSite where_;
};

}  // namespace

Outcome<bool> endOfFile(FileContext& files, int number, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) return fail(errors::BadFileNameOrNumber, where);
  if (channel->mode != ChannelMode::Input) return fail(errors::BadFileMode, where);
  if (!channel->moreInput) return true;
  TIERCOPY_TAKE(const int next, takeByte(files, *channel, where));
  if (next == kEndOfData) return true;
  putBack(*channel);
  return false;
}

Status readLineInto(FileContext& files, int number, Text& line, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  TIERCOPY_TAKE(Channel* const input, readableChannel(files, number, where));
  Channel& channel = *input;
  TIERCOPY_TAKE(const int first, takeByte(files, channel, where));
  // Told apart here, as the scan would take the end of data for an empty line.
  if (first == kEndOfData) return fail(errors::InputPastEnd, where);
  putBack(channel);
  LineScan scan(files, channel, where);
  return assemble(channel, line, kMaxLineLength, scan, where);
}

Outcome<Text> readLine(FileContext& files, int number, CallSite where) {
  Text line;
  TIERCOPY_TRY(readLineInto(files, number, line, where));
  return line;
}

}  // namespace tiercopy::runtime
