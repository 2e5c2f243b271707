// Opening text channels for input, output and append.
#pragma once

#include <string_view>

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::runtime {

Status openForInput(FileContext& files, std::string_view name, int channel, CallSite where = CallSite::current());
// The file is cut only when the first block is written (pending truncation).
Status openForOutput(FileContext& files, std::string_view name, int channel, CallSite where = CallSite::current());
// Output to a file made afresh: whatever file stood at the name is deleted
// first, so that no other name of it sees the write.
Status openForFreshOutput(FileContext& files, std::string_view name, int channel,
                          CallSite where = CallSite::current());
// Writing starts at the first end-of-text mark in the last 128 bytes, or at
// the end of the file.
Status openForAppend(FileContext& files, std::string_view name, int channel, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
