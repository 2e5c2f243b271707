// Text channels: open, read by lines, write, measure, close, and delete.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "fileio/channels/channel_table.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::fileio {

void openForInput(FileContext& context, std::string_view name, int channel);
void openForOutput(FileContext& context, std::string_view name, int channel);
void openForAppend(FileContext& context, std::string_view name, int channel);

void closeChannels(FileContext& context, std::initializer_list<int> channels);
void closeChannel(FileContext& context, int channel);
// Closes every open channel; one that fails is released and its failure
// raised, leaving the channels not yet closed open.
void closeAll(FileContext& context);

std::int32_t fileLength(FileContext& context, int channel);
bool endOfFile(FileContext& context, int channel);
Text readLine(FileContext& context, int channel);
// The same, into a text whose storage is reused from line to line.
void readLineInto(FileContext& context, int channel, Text& line);

void writeText(FileContext& context, int channel, std::string_view text);
void writeLine(FileContext& context, int channel, std::string_view text);
void writeIntegerLine(FileContext& context, int channel, std::int16_t value);

void deleteFile(FileContext& context, std::string_view name);

}  // namespace tiercopy::fileio
