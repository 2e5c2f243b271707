// The steps every open shares: the name, the channel, and the system open
// with its mapping of refusals to error numbers per mode.
#pragma once

#include <string>
#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

// Checks the name and the channel in their fixed order and returns the
// normalised name. Fails with 52, 55, 64 or 68; a device name gives 68.
Outcome<std::string> checkNameAndChannel(FileContext& files, std::string_view name, int channel, CallSite where);

// Output and append refuse a file that any channel holds: 55.
Status checkNotHeldElsewhere(const FileContext& files, const std::string& normalisedName, CallSite where);

// Opens the file for the mode, creating it when the mode allows; fails with
// the number the refusal maps to. Input reads, output writes, append and
// record files read and write (record files denying others nothing). A
// fresh file replaces whatever file stood at the name.
Outcome<platform::Opened> systemOpen(FileContext& files, const std::string& path, ChannelMode mode, CallSite where,
                                     bool fresh = false);

// Enters an opened file in the table; 7 (and the handle closed) without memory.
Outcome<Channel*> enterChannel(FileContext& files, int channel, ChannelMode mode, platform::Handle handle,
                               std::string normalisedName, CallSite where);

}  // namespace tiercopy::runtime
