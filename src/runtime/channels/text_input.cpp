/*
 * Reads an input channel line by line and tells whether data is left. readLineInto alternates
 * between takePlainRun, which copies a stretch of ordinary bytes from the buffer at once, and
 * takeByte, which delivers the byte that stopped it. Both advance the same position in the
 * channel, and previous is carried between them so that a CR can be judged by the byte before it.
 */
#include "runtime/channels/text_input.hpp"

#include <cstring>

#include "runtime/channels/byte_reader.hpp"
#include "runtime/failures/memory_check.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kMaxLineLength = 32766;

// Moves the bytes that need no rule, up to the next CR, NUL byte or
// end-of-text mark in the buffer, into the line at once.
Status takePlainRun(Channel& channel, Text& line, int& previous, CallSite where) {
  const std::size_t position = channel.position;
  if (position >= channel.fill) return {};
  const std::uint8_t* buffer = channel.buffer.data();
  if (position >= channel.plainEnd) {
    // NUL bytes and marks are rare: one search of the rest of the block each.
    const std::size_t rest = channel.fill - position;
    const void* nul = std::memchr(buffer + position, 0, rest);
    const std::size_t nulAt = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - buffer) : channel.fill;
    // Searched only up to the NUL, since the run ends there anyway.
    const void* mark = std::memchr(buffer + position, kEndOfTextMark, nulAt - position);
    channel.plainEnd = mark ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - buffer) : nulAt;
  }
  // Any CR ends the run, even one after an LF, because the caller decides whether it ends the
  // line.
  const void* cr = std::memchr(buffer + position, '\r', channel.plainEnd - position);
  const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - buffer) : channel.plainEnd;
  if (end == position) return {};
  if (line.size() + (end - position) > kMaxLineLength) return fail(errors::IllegalFunctionCall, where);
  TIERCOPY_TRY(makeRoom(line, line.size() + (end - position), where));
  line.append(reinterpret_cast<const char*>(buffer + position), end - position);
  previous = buffer[end - 1];
  channel.position = end;
  return {};
}

}  // namespace

Outcome<bool> endOfFile(FileContext& files, int number, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) return fail(errors::BadFileNameOrNumber, where);
  if (channel->mode != ChannelMode::Input) return fail(errors::BadFileMode, where);
  if (!channel->moreInput) return true;
  TIERCOPY_TAKE(const int next, takeByte(files, *channel, where));
  if (next == kEndOfData) return true;
  // The byte was taken only to look, so it goes back for the next read.
  putBack(*channel);
  return false;
}

Status readLineInto(FileContext& files, int number, Text& line, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  TIERCOPY_TAKE(Channel* const input, readableChannel(files, number, where));
  Channel& channel = *input;
  // Looks ahead before the line is cleared, so at the end of data the caller's text stays as it
  // was.
  TIERCOPY_TAKE(const int first, takeByte(files, channel, where));
  if (first == kEndOfData) return fail(errors::InputPastEnd, where);
  putBack(channel);
  line.clear();
  int previous = -1;
  for (;;) {
    TIERCOPY_TRY(takePlainRun(channel, line, previous, where));
    TIERCOPY_TAKE(const int byte, takeByte(files, channel, where));
    if (byte == kEndOfData) break;
    // A CR after an LF is data: "A", LF, CR, "B" stays in one line as four bytes.
    if (byte == '\r' && previous != '\n') {
      TIERCOPY_TRY(finishLineEnd(files, channel, where));
      break;
    }
    // A dropped NUL leaves previous alone, so LF, NUL, CR is treated like LF, CR.
    if (byte != 0) {
      if (line.size() == kMaxLineLength) return fail(errors::IllegalFunctionCall, where);
      TIERCOPY_TRY(makeRoom(line, line.size() + 1, where));
      line += static_cast<char>(byte);
      previous = byte;
    }
  }
  return {};
}

Outcome<Text> readLine(FileContext& files, int number, CallSite where) {
  Text line;
  TIERCOPY_TRY(readLineInto(files, number, line, where));
  return line;
}

}  // namespace tiercopy::runtime
