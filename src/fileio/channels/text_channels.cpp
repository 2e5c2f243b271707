/*
 * Opens, reads, writes, measures and closes text files by channel number. Reading draws bytes
 * through takeByte, and writing gathers them through bufferBytes until a full buffer, a length
 * query or a close sends them to the file. Both use the same buffer and position, which is the
 * next byte to read on an input channel but the number of waiting bytes on an output one. The mode
 * checks keep these two meanings apart.
 */
#include "fileio/channels/text_channels.hpp"

#include <algorithm>

#include "fileio/channels/byte_reader.hpp"
#include "fileio/failures/cause_numbers.hpp"
#include "fileio/channels/channel_open.hpp"
#include "fileio/channels/channel_output.hpp"
#include "fileio/failures/failure.hpp"
#include "fileio/values/number_text.hpp"

namespace tiercopy::fileio {

namespace {

constexpr std::size_t kMaxLineLength = 32766;
constexpr std::uint32_t kAppendScan = 128;

// Where appending starts: the first end-of-text mark in the last 128 bytes,
// or the end of the file.
void seekAppendPosition(FileContext& context, platform::Handle handle) {
  auto& files = context.files;
  // The handle is not in the channel table yet, so it is closed here before the failure is raised.
  auto fail = [&](platform::Cause cause) {
    files.close(handle);
    raise(conflictOrAccessNumber(cause));
  };
  auto size = files.size(handle);
  if (!size.ok()) fail(size.cause());
  if (size.value() == 0) return;
  // Leaves at most 128 bytes to read, which is what tail holds. In a file of 1000 bytes the scan
  // starts at 872: a mark at index 100 of tail puts the target at 972, and without a mark it is
  // 1000.
  std::uint32_t from = size.value() > kAppendScan ? size.value() - kAppendScan : 0;
  auto seeked = files.seek(handle, from, platform::Whence::Start);
  if (!seeked.ok()) fail(seeked.cause());
  std::uint8_t tail[kAppendScan];
  auto got = files.read(handle, tail, size.value() - from, false);
  if (!got.ok()) fail(got.cause());
  auto* mark = std::find(tail, tail + got.value(), kEndOfTextMark);
  std::int64_t target = mark == tail + got.value() ? std::int64_t{from} + static_cast<std::int64_t>(got.value())
                                                   : std::int64_t{from} + (mark - tail);
  seeked = files.seek(handle, target, platform::Whence::Start);
  if (!seeked.ok()) fail(seeked.cause());
}

Channel& writableChannel(FileContext& context, int number) {
  Channel* channel = context.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Input || channel->mode == ChannelMode::Record) {
    raise(errors::BadFileMode);
  }
  return *channel;
}

}  // namespace

void openForInput(FileContext& context, std::string_view name, int channel) {
  std::string normalised = checkNameAndChannel(context, name, channel);
  auto handle = systemOpen(context, normalised, ChannelMode::Input);
  enterChannel(context, channel, ChannelMode::Input, handle, std::move(normalised));
}

void openForOutput(FileContext& context, std::string_view name, int channel) {
  std::string normalised = checkNameAndChannel(context, name, channel);
  checkNotHeldElsewhere(context, normalised);
  auto handle = systemOpen(context, normalised, ChannelMode::Output);
  Channel& entry = enterChannel(context, channel, ChannelMode::Output, handle, std::move(normalised));
  // The old contents stay in the file until the first write-out or the close cuts them.
  entry.pendingTruncation = true;
}

void openForAppend(FileContext& context, std::string_view name, int channel) {
  std::string normalised = checkNameAndChannel(context, name, channel);
  checkNotHeldElsewhere(context, normalised);
  auto handle = systemOpen(context, normalised, ChannelMode::Append);
  // Done before the channel is entered, because a failure here closes the handle and an entry
  // would be left holding it.
  seekAppendPosition(context, handle);
  enterChannel(context, channel, ChannelMode::Append, handle, std::move(normalised));
}

// A channel that is not open is passed over, so callers need not ask first. Waiting output is
// written before the file is closed, and a failure in that write still frees the channel before it
// is passed on.
void closeChannel(FileContext& context, int number) {
  Channel* channel = context.channels.find(number);
  if (channel == nullptr) return;
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    try {
      writeOutBuffer(context, number, *channel);
    } catch (const Failure&) {
      // After a full disk writeOutBuffer has already released the channel, and this call then
      // finds nothing to close.
      releaseChannel(context, number);
      throw;
    }
  }
  // Leaves the table before the host closes the file, so the number is free again even when that
  // close fails.
  auto entry = context.channels.release(number);
  if (auto cause = context.files.close(entry->handle)) raise(conflictOrAccessNumber(*cause));
}

// Closes in the order given; a failure ends the loop and leaves the later channels as they are.
void closeChannels(FileContext& context, std::initializer_list<int> channels) {
  for (int number : channels) closeChannel(context, number);
}

void closeAll(FileContext& context) {
  // Allocates nothing, so the end of a run can always close its channels.
  for (int number = 1; number <= kMaxChannel; ++number) closeChannel(context, number);
}

std::int32_t fileLength(FileContext& context, int number) {
  Channel* channel = context.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Output || channel->mode == ChannelMode::Append) {
    // Sends waiting output and a pending truncation to the file first, so the size includes them.
    writeOutBuffer(context, number, *channel);
  }
  auto size = context.files.size(channel->handle);
  if (!size.ok()) raise(errors::BadRecordNumber);
  return static_cast<std::int32_t>(size.value());
}

// Takes one byte ahead and puts it back, so an end-of-text mark counts as the end just as the last
// byte of the file does. At the end nothing was taken, so nothing is put back.
bool endOfFile(FileContext& context, int number) {
  Channel* channel = context.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode != ChannelMode::Input) raise(errors::BadFileMode);
  if (!channel->moreInput) return true;
  if (takeByte(context, *channel) == kEndOfData) return true;
  putBack(*channel);
  return false;
}

// Reads up to a CR, a CR LF or the end of the data, so a last line without a line end is still
// delivered. With no data left it fails before clearing line, and the caller's text is kept.
void readLineInto(FileContext& context, int number, Text& line) {
  Channel& channel = readableChannel(context, number);
  int byte = takeByte(context, channel);
  if (byte == kEndOfData) raise(errors::InputPastEnd);
  line.clear();
  int previous = -1;
  while (byte != kEndOfData) {
    // A CR straight after a LF is text: A, LF, CR, B is one line of four characters, while A, CR,
    // LF, B ends after A. A LF without a CR before it does not end a line.
    if (byte == '\r' && previous != '\n') {
      finishLineEnd(context, channel);
      break;
    }
    // Zero bytes are dropped and leave previous alone, so a CR after LF and a zero is judged as if
    // it followed the LF directly.
    if (byte != 0) {
      if (line.size() == kMaxLineLength) raise(errors::IllegalFunctionCall);
      line += static_cast<char>(byte);
      previous = byte;
    }
    // Bytes that need no rule are taken from the buffer as one run.
    const std::uint8_t* buffer = channel.buffer.data();
    // The run stops at the edge of the filled part, and the takeByte at the end of the loop does
    // the refill.
    std::size_t end = channel.position;
    while (end < channel.fill && buffer[end] != '\r' && buffer[end] != 0 && buffer[end] != kEndOfTextMark) ++end;
    if (end > channel.position) {
      // Checked before appending, so a line may reach exactly 32766 bytes and the run that would
      // pass this is refused whole.
      if (line.size() + (end - channel.position) > kMaxLineLength) raise(errors::IllegalFunctionCall);
      line.append(reinterpret_cast<const char*>(buffer + channel.position), end - channel.position);
      // Carries the last byte of the run over, so the rule for a CR after a LF still holds at the
      // next byte.
      previous = buffer[end - 1];
      channel.position = end;
    }
    byte = takeByte(context, channel);
  }
}

Text readLine(FileContext& context, int number) {
  Text line;
  readLineInto(context, number, line);
  return line;
}

void writeText(FileContext& context, int number, std::string_view text) {
  Channel& channel = writableChannel(context, number);
  bufferBytes(context, number, channel, text);
}

void writeLine(FileContext& context, int number, std::string_view text) {
  // One lookup serves both parts: a failure that releases the channel also throws, so the second
  // call does not meet a dead reference.
  Channel& channel = writableChannel(context, number);
  bufferBytes(context, number, channel, text);
  bufferBytes(context, number, channel, "\r\n");
}

void writeIntegerLine(FileContext& context, int number, std::int16_t value) {
  writeLine(context, number, numberItem(value));
}

}  // namespace tiercopy::fileio
