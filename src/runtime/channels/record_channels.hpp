// Record channels: fixed-length records read by number, straight into the
// caller's buffer, zero-filled past the end of the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

inline constexpr std::int16_t kDefaultRecordLength = -1;

// Opens for reading and writing, denying others nothing; a missing file is
// created empty.
Status openRecordFile(FileContext& files, std::string_view name, int channel, std::int16_t recordLength,
                      CallSite where = CallSite::current());
Status readRecord(FileContext& files, int channel, std::int32_t recordNumber, std::uint8_t* buffer,
                  std::int16_t bufferLength, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
