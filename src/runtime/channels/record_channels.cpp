/*
 * Opens record channels and reads from them by record number, without using the channel's own
 * buffer. openRecordFile stores the record length in the channel, and readRecord uses it to work
 * out the place in the file and to bound the caller's length. No position is kept between reads,
 * so records can be read in any order.
 */
#include "runtime/channels/record_channels.hpp"

#include <cstring>

#include "runtime/channels/channel_open.hpp"
#include "runtime/failures/memory_check.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

Status openRecordFile(FileContext& files, std::string_view name, int channel, std::int16_t recordLength,
                      CallSite where) {
  if (!files.host.sharingAvailable()) return fail(errors::AdvancedFeatureUnavailable, where);
  TIERCOPY_TAKE(std::string normalised, checkNameAndChannel(files, name, channel, where));
  // Must come before the range test, which would refuse the default of -1.
  if (recordLength == kDefaultRecordLength) {
    recordLength = 128;
  } else if (recordLength < 1) {
    return fail(errors::IllegalFunctionCall, where);
  }
  TIERCOPY_TAKE(const platform::Opened opened, systemOpen(files, normalised, ChannelMode::Record, where));
  TIERCOPY_TAKE(Channel* entry,
                enterChannel(files, channel, ChannelMode::Record, opened.handle, std::move(normalised), where));
  entry->recordLength = recordLength;
  return {};
}

Status readRecord(FileContext& files, int number, std::int32_t recordNumber, std::uint8_t* buffer,
                  std::int16_t bufferLength, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  if (recordNumber < 1) return fail(errors::BadRecordNumber, where);
  Channel* channel = files.channels.find(number);
  if (channel == nullptr) return fail(errors::BadFileNameOrNumber, where);
  if (channel->mode != ChannelMode::Record) return fail(errors::BadFileMode, where);
  // A shorter buffer is allowed and gets the front of the record.
  if (bufferLength > channel->recordLength) return fail(errors::BadRecordLength, where);
  if (bufferLength < 1) return fail(errors::IllegalFunctionCall, where);

  // Records count from 1: record 3 of length 128 starts at 256. In 64 bits the product cannot
  // wrap, so the test below sees the true offset.
  std::uint64_t offset = std::uint64_t(static_cast<std::uint32_t>(recordNumber) - 1) *
                         static_cast<std::uint32_t>(channel->recordLength);
  if (offset > 0xFFFFFFFFu) return fail(errors::BadRecordNumber, where);
  auto count = static_cast<std::size_t>(bufferLength);
  auto got = files.host.readAt(channel->handle, static_cast<std::uint32_t>(offset), buffer, count, true);
  if (!got.ok()) return fail(refusalNumber(FileOperation::Read, ChannelMode::Record, got.cause()), where);
  // Reading 100 of 128 bytes leaves 28 to clear, so nothing old remains in that part of the
  // buffer.
  std::memset(buffer + got.value(), 0, count - got.value());
  return {};
}

}  // namespace tiercopy::runtime
