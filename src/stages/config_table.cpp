#include "stages/config_table.hpp"

#include <cmath>

#include "runtime/failures/failure.hpp"
#include "runtime/channels/byte_reader.hpp"
#include "runtime/channels/field_reader.hpp"
#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"

namespace tiercopy::stages {

using namespace tiercopy::runtime;

namespace {
constexpr int kChannel = 1;
}

int ConfigTable::slot(float position) {
  float rounded = std::nearbyint(position);  // the default mode rounds half to even
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) raise(errors::Overflow);
  int index = static_cast<int>(rounded);
  if (index < 0 || index > kMaxEntries) raise(errors::SubscriptOutOfRange);
  return index;
}

void ensureConfigFile(FileContext& files) {
  openForAppend(files, kConfigFile, kChannel);
  if (fileLength(files, kChannel) == 0) writeLine(files, kChannel, "0");
  closeChannel(files, kChannel);
}

void readConfigFields(FileContext& files, int channel, ConfigTable& table, const ConfigReadWatch& watch) {
  ConfigRead seen;
  auto read = [&](float position, std::initializer_list<FieldTarget> targets) {
    if (!watch) {
      readField(files, channel, targets);
      return;
    }
    seen.position = position;
    seen.scanned.clear();
    seen.start = readPosition(readableChannel(files, channel));
    readField(files, channel, targets, seen.scanned);
    seen.end = readPosition(readableChannel(files, channel));
    watch(seen);
  };
  read(0.0f, {&table.count});
  if (table.count > static_cast<float>(kMaxEntries)) table.count = static_cast<float>(kMaxEntries);
  if (table.count == 0.0f) return;
  const float limit = table.count;
  for (float i = 1.0f; i <= limit; i += 1.0f) read(i, {&table.name(i), &table.level(i)});
}

ConfigTable loadConfigTable(FileContext& files) {
  ConfigTable table;
  openForInput(files, kConfigFile, kChannel);
  readConfigFields(files, kChannel, table, {});
  if (table.count != 0.0f) closeChannel(files, kChannel);
  return table;
}

void sortConfigTable(ConfigTable& table) {
  const float limit = table.count;
  for (float i = 2.0f; i <= limit; i += 1.0f) {
    float m = i - 1.0f;
    for (float j = i; j <= limit; j += 1.0f) {
      if (table.level(m) < table.level(j)) m = j;
    }
    std::swap(table.level(i - 1.0f), table.level(m));
    exchangeTexts(table.name(m), table.name(i - 1.0f));
  }
}

float chooseEntry(ConfigTable& table, float callerLevel) {
  float k = table.count;
  const float limit = table.count;
  for (float i = 1.0f; i <= limit; i += 1.0f) {
    if (table.level(i) < callerLevel) {
      k = i - 1.0f;
      break;
    }
  }
  if (k < 1.0f) k = 1.0f;
  if (k > table.count) k = table.count;
  return k;
}

}  // namespace tiercopy::stages
