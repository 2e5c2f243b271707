#include "runtime/channels/record_channels.hpp"

#include <cstring>

#include "runtime/channels/channel_open.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

void openRecordFile(FileContext& files, std::string_view name, int channel, std::int16_t recordLength,
                    CallSite where) {
  atCallSite(where, [&] {
    if (!files.host.sharingAvailable()) raise(errors::AdvancedFeatureUnavailable);
    std::string normalised = checkNameAndChannel(files, name, channel);
    if (recordLength == kDefaultRecordLength) {
      recordLength = 128;
    } else if (recordLength < 1) {
      raise(errors::IllegalFunctionCall);
    }
    auto opened = systemOpen(files, normalised, ChannelMode::Record);
    Channel& entry = enterChannel(files, channel, ChannelMode::Record, opened.handle, std::move(normalised));
    entry.recordLength = recordLength;
  });
}

void readRecord(FileContext& files, int number, std::int32_t recordNumber, std::uint8_t* buffer,
                std::int16_t bufferLength, CallSite where) {
  atCallSite(where, [&] {
    if (recordNumber < 1) raise(errors::BadRecordNumber);
    Channel* channel = files.channels.find(number);
    if (channel == nullptr) raise(errors::BadFileNameOrNumber);
    if (channel->mode != ChannelMode::Record) raise(errors::BadFileMode);
    if (bufferLength > channel->recordLength) raise(errors::BadRecordLength);
    if (bufferLength < 1) raise(errors::IllegalFunctionCall);

    std::uint64_t offset = std::uint64_t(static_cast<std::uint32_t>(recordNumber) - 1) *
                           static_cast<std::uint32_t>(channel->recordLength);
    if (offset > 0xFFFFFFFFu) raise(errors::BadRecordNumber);
    auto count = static_cast<std::size_t>(bufferLength);
    auto got = files.host.readAt(channel->handle, static_cast<std::uint32_t>(offset), buffer, count, true);
    if (!got.ok()) raise(refusalNumber(FileOperation::Read, ChannelMode::Record, got.cause()));
    std::memset(buffer + got.value(), 0, count - got.value());
  });
}

}  // namespace tiercopy::runtime
