// The one table of how a host refusal becomes an error number, by the
// operation that met it and the mode of its channel.
#pragma once

#include <cstdint>

#include "runtime/channels/channel_mode.hpp"
#include "platform/platform.hpp"

namespace tiercopy::runtime {

enum class FileOperation {
  Open,      // the open of a channel (with the create of a missing file)
  Read,      // a block of a text channel, the tail of an append file, a record
  Write,     // a block written out, and the cut before the first one
  Close,
  Size,      // file length
  Remove,    // one file of a delete
  Search,    // the directory search of a delete
};

// The number of a hardware fault the system reports during any file call;
// 0 for an ordinary refusal.
std::uint16_t systemFaultNumber(platform::Cause cause);

// The error number of a refusal. For Open in append mode an access refusal
// gives kAskWriteOnly: the file is asked for again with write access alone.
// A write that the disk does not take in full is 61 (not in this table).
inline constexpr std::uint16_t kAskWriteOnly = 0xFFFF;
std::uint16_t refusalNumber(FileOperation operation, ChannelMode mode, platform::Cause cause);

// After kAskWriteOnly: granted gives 75, refused maps like a read.
std::uint16_t writeOnlyAnswerNumber(bool granted, platform::Cause cause);

}  // namespace tiercopy::runtime
