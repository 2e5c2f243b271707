// Reading text channels by lines, and their end.
#pragma once

#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

// True when the next read would meet the end of data; 54 on an output or
// append channel.
Outcome<bool> endOfFile(FileContext& files, int channel, CallSite where = CallSite::current());
// Only CR and CR LF end a line; NUL bytes are dropped; 62 at the end of
// data, 5 beyond 32,766 bytes.
Outcome<Text> readLine(FileContext& files, int channel, CallSite where = CallSite::current());
// The same, into a text whose storage is reused from line to line.
Status readLineInto(FileContext& files, int channel, Text& line, CallSite where = CallSite::current());

}  // namespace tiercopy::runtime
