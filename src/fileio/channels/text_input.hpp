// Reading text channels by lines, and their end.
#pragma once

#include "fileio/channels/channel_table.hpp"
#include "fileio/failures/failure.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::fileio {

// True when the next read would meet the end of data; 54 on an output or
// append channel.
bool endOfFile(FileContext& files, int channel, CallSite where = CallSite::current());
// Only CR and CR LF end a line; NUL bytes are dropped; 62 at the end of
// data, 5 beyond 32,766 bytes.
Text readLine(FileContext& files, int channel, CallSite where = CallSite::current());
// The same, into a text whose storage is reused from line to line.
void readLineInto(FileContext& files, int channel, Text& line, CallSite where = CallSite::current());

}  // namespace tiercopy::fileio
