// Record channels: fixed-length records read by number, straight into the
// caller's buffer, zero-filled past the end of the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "fileio/channels/channel_table.hpp"

namespace tiercopy::fileio {

inline constexpr std::int16_t kDefaultRecordLength = -1;

void openRecordFile(FileContext& context, std::string_view name, int channel,
                    std::int16_t recordLength);
void readRecord(FileContext& context, int channel, std::int32_t recordNumber, std::uint8_t* buffer,
                std::int16_t bufferLength);

}  // namespace tiercopy::fileio
