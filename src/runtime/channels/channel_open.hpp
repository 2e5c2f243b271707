// The steps every open shares: the name, the channel, and the system open
// with its mapping of refusals to error numbers per mode.
#pragma once

#include <string>
#include <string_view>

#include "runtime/channels/channel_table.hpp"

namespace tiercopy::runtime {

// Checks the name and the channel in their fixed order and returns the
// normalised name. Raises 52, 55, 64 or 68; a device name raises 68.
std::string checkNameAndChannel(FileContext& files, std::string_view name, int channel);

// Output and append refuse a file that any channel holds: 55.
void checkNotHeldElsewhere(const FileContext& files, const std::string& normalisedName);

// Opens the file for the mode, creating it when the mode allows; raises the
// number the refusal maps to. Input reads, output writes, append and record
// files read and write (record files denying others nothing).
// A fresh file replaces whatever file stood at the name.
platform::Opened systemOpen(FileContext& files, const std::string& path, ChannelMode mode, bool fresh = false);

// Enters an opened file in the table; 7 (and the handle closed) without memory.
Channel& enterChannel(FileContext& files, int channel, ChannelMode mode, platform::Handle handle,
                      std::string normalisedName);

}  // namespace tiercopy::runtime
