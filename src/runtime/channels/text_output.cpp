#include "runtime/channels/text_output.hpp"

#include "runtime/channels/output_buffer.hpp"
#include "runtime/values/number_text.hpp"

namespace tiercopy::runtime {

namespace {

// 52 when the channel is not open, 54 when it is not for writing.
Channel& writableChannel(FileContext& files, int number) {
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode == ChannelMode::Input || channel->mode == ChannelMode::Record) {
    raise(errors::BadFileMode);
  }
  return *channel;
}

}  // namespace

void writeText(FileContext& files, int number, std::string_view text, CallSite where) {
  atCallSite(where, [&] { bufferBytes(files, number, writableChannel(files, number), text); });
}

void writeLine(FileContext& files, int number, std::string_view text, CallSite where) {
  atCallSite(where, [&] {
    bufferLine(files, number, writableChannel(files, number), text);
  });
}

void writeIntegerLine(FileContext& files, int number, std::int16_t value, CallSite where) {
  writeLine(files, number, numberItem(value), where);
}

}  // namespace tiercopy::runtime
