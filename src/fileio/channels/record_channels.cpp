/*
 * Reads fixed-length records from the host straight into the caller's memory, without the
 * channel's buffer. Opening stores the record length on the channel, and reading uses it to turn a
 * record number, counted from 1, into a byte offset. A read seeks first, so records can be asked
 * for in any order.
 */
#include "fileio/channels/record_channels.hpp"

#include <cstring>

#include "fileio/failures/cause_numbers.hpp"
#include "fileio/channels/channel_open.hpp"
#include "fileio/failures/failure.hpp"

namespace tiercopy::fileio {

void openRecordFile(FileContext& context, std::string_view name, int channel,
                    std::int16_t recordLength) {
  // Record channels are opened with DenyNone, so sharing support is required before the name is
  // even looked at.
  if (!context.files.sharingAvailable()) raise(errors::AdvancedFeatureUnavailable);
  std::string normalised = checkNameAndChannel(context, name, channel);
  if (recordLength == kDefaultRecordLength) {
    recordLength = 128;
  } else if (recordLength < 1) {
    raise(errors::IllegalFunctionCall);
  }
  auto handle = systemOpen(context, normalised, ChannelMode::Record);
  Channel& entry = enterChannel(context, channel, ChannelMode::Record, handle, std::move(normalised));
  entry.recordLength = recordLength;
}

void readRecord(FileContext& context, int number, std::int32_t recordNumber, std::uint8_t* buffer,
                std::int16_t bufferLength) {
  if (recordNumber < 1) raise(errors::BadRecordNumber);
  Channel* channel = context.channels.find(number);
  if (channel == nullptr) raise(errors::BadFileNameOrNumber);
  if (channel->mode != ChannelMode::Record) raise(errors::BadFileMode);
  // A shorter buffer gets the first bytes of the record; a longer one would run on into the next
  // record.
  if (bufferLength > channel->recordLength) raise(errors::BadRecordLength);
  if (bufferLength < 1) raise(errors::IllegalFunctionCall);

  // Worked out in 64 bits: record 3 of length 128 starts at byte 256. Record 2147483647 of that
  // length lies beyond 32 bits and is refused below, where a 32-bit product would have wrapped to
  // a wrong place.
  std::uint64_t offset = std::uint64_t(static_cast<std::uint32_t>(recordNumber) - 1) *
                         static_cast<std::uint32_t>(channel->recordLength);
  if (offset > 0xFFFFFFFFu) raise(errors::BadRecordNumber);
  auto seeked = context.files.seek(channel->handle, static_cast<std::int64_t>(offset),
                                   platform::Whence::Start);
  if (!seeked.ok()) raise(errors::BadRecordNumber);

  auto count = static_cast<std::size_t>(bufferLength);
  auto got = context.files.read(channel->handle, buffer, count, true);
  if (!got.ok()) raise(conflictOrAccessNumber(got.cause()));
  // If 100 bytes of 128 were read, the last 28 are cleared, so nothing from an earlier record
  // stays in the buffer.
  std::memset(buffer + got.value(), 0, count - got.value());
}

}  // namespace tiercopy::fileio
