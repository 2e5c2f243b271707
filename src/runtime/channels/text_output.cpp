/*
 * Puts text on channels open for writing by way of the output buffer. A write first goes through
 * writableChannel, which turns the channel number into its channel or into a failure, and the text
 * reaches bufferBytes or bufferLine after that. An integer is turned into its number item and then
 * takes the path of a line.
 */
#include "runtime/channels/text_output.hpp"

#include "runtime/channels/output_buffer.hpp"
#include "runtime/failures/memory_check.hpp"
#include "runtime/values/number_text.hpp"

namespace tiercopy::runtime {

namespace {

// 52 when the channel is not open, 54 when it is not for writing.
Outcome<Channel*> writableChannel(FileContext& files, int number, CallSite where) {
  // The memory shortage is looked at before the channel, so it is reported as 7 even when the
  // number names no open channel.
  TIERCOPY_TRY(checkMemory(where));
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) return fail(errors::BadFileNameOrNumber, where);
  if (channel->mode == ChannelMode::Input || channel->mode == ChannelMode::Record) {
    return fail(errors::BadFileMode, where);
  }
  return channel;
}

}  // namespace

Status writeText(FileContext& files, int number, std::string_view text, CallSite where) {
  TIERCOPY_TAKE(Channel* channel, writableChannel(files, number, where));
  return bufferBytes(files, number, *channel, text, where);
}

Status writeLine(FileContext& files, int number, std::string_view text, CallSite where) {
  TIERCOPY_TAKE(Channel* channel, writableChannel(files, number, where));
  return bufferLine(files, number, *channel, text, where);
}

Status writeIntegerLine(FileContext& files, int number, std::int16_t value, CallSite where) {
  return writeLine(files, number, numberItem(value), where);
}

}  // namespace tiercopy::runtime
