/*
 * Makes sure TIERCOPY.CFG exists, reads it into a table of at most 50 entries, sorts that by
 * descending level and finds the position that serves a caller's level. Positions are floats and
 * reach the arrays through slot, which rounds them and checks their range. Entries start at
 * position 1, so the load leaves slot 0 unfilled. Sorting has to come before choosing, because the
 * search stops at the first level below the caller's.
 */
#include "stages/config_table.hpp"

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

// The nearest whole number, halves to even (the default rounding mode), for
// a value in the 16-bit range.
float roundedHalfToEven(float value) {
  // Here 2.5 stays at 2 and 3.5 goes to 4; -1.5 has whole -1, which is odd, and so goes to -2.
  const auto whole = static_cast<float>(static_cast<int>(value));  // toward zero
  const float fraction = value - whole;
  const float step = value < 0.0f ? -1.0f : 1.0f;
  const float away = fraction * step;
  if (away > 0.5f) return whole + step;
  if (away < 0.5f) return whole;
  return static_cast<int>(whole) % 2 == 0 ? whole : whole + step;
}
}  // namespace

Outcome<int> ConfigTable::slot(float position) {
  // The loops count in whole numbers: nothing to round.
  if (position >= 0.0f && position <= static_cast<float>(kMaxEntries)) {
    const int whole = static_cast<int>(position);
    if (static_cast<float>(whole) == position) return whole;
  }
  // Outside the 16-bit range (and for no number at all) before it is rounded.
  if (!(position >= -32768.5f && position < 32767.5f)) return fail(errors::Overflow);
  // -0.5 rounds to 0 and 50.5 to 50, so both are accepted, while 50.6 becomes 51 and fails.
  const float rounded = roundedHalfToEven(position);
  const int index = static_cast<int>(rounded);
  if (index < 0 || index > kMaxEntries) return fail(errors::SubscriptOutOfRange);
  return index;
}

Outcome<const Text*> ConfigTable::name(float position) const {
  TIERCOPY_TAKE(const int index, slot(position));
  return &names[static_cast<std::size_t>(index)];
}

Outcome<Text*> ConfigTable::name(float position) {
  TIERCOPY_TAKE(const int index, slot(position));
  return &names[static_cast<std::size_t>(index)];
}

Outcome<float*> ConfigTable::level(float position) {
  TIERCOPY_TAKE(const int index, slot(position));
  return &levels[static_cast<std::size_t>(index)];
}

Status ensureConfigFile(FileContext& files) {
  // Append makes a missing file and keeps the content of an existing one, so length 0 covers both
  // a new and an empty file.
  TIERCOPY_TRY(openForAppend(files, kConfigFile, kChannel));
  TIERCOPY_TAKE(const std::int32_t length, fileLength(files, kChannel));
  if (length == 0) TIERCOPY_TRY(writeLine(files, kChannel, "0"));
  return closeChannel(files, kChannel);
}

Status readConfigFields(FileContext& files, int channel, ConfigTable& table, const ConfigReadWatch& watch) {
  ConfigRead seen;
  auto read = [&](float position, std::initializer_list<FieldTarget> targets) -> Status {
    if (!watch) return readField(files, channel, targets);
    // The same record is refilled for each read, so a watcher has to copy what it wants to keep.
    seen.position = position;
    seen.scanned.clear();
    TIERCOPY_TAKE(const Channel* before, readableChannel(files, channel));
    seen.start = readPosition(*before);
    TIERCOPY_TRY(readField(files, channel, targets, seen.scanned));
    TIERCOPY_TAKE(const Channel* after, readableChannel(files, channel));
    seen.end = readPosition(*after);
    watch(seen);
    return {};
  };
  TIERCOPY_TRY(read(0.0f, {&table.count}));
  // A count of 60 becomes 50: the later entries stay unread and the loop's positions stay inside
  // the arrays.
  if (table.count > static_cast<float>(kMaxEntries)) table.count = static_cast<float>(kMaxEntries);
  if (table.count == 0.0f) return {};
  const float limit = table.count;
  for (float i = 1.0f; i <= limit; i += 1.0f) {
    TIERCOPY_TAKE(Text* const name, table.name(i));
    TIERCOPY_TAKE(float* const level, table.level(i));
    TIERCOPY_TRY(read(i, {name, level}));
  }
  return {};
}

Status loadConfigTable(FileContext& files, std::optional<ConfigTable>& table) {
  // A table handed over by the guard is used as it is, without opening the file or the channel.
  if (table) return {};
  ConfigTable& read = table.emplace();
  TIERCOPY_TRY(openForInput(files, kConfigFile, kChannel));
  TIERCOPY_TRY(readConfigFields(files, kChannel, read, {}));
  if (read.count != 0.0f) TIERCOPY_TRY(closeChannel(files, kChannel));
  return {};
}

Outcome<ConfigTable> loadConfigTable(FileContext& files) {
  std::optional<ConfigTable> table;
  TIERCOPY_TRY(loadConfigTable(files, table));
  return std::move(*table);
}

Status sortConfigTable(ConfigTable& table) {
  const float limit = table.count;
  // Selection sort: each pass finds in m the largest level from i - 1 to the end and swaps it into
  // i - 1. Levels 10, 30, 20 become 30, 10, 20 and then 30, 20, 10.
  for (float i = 2.0f; i <= limit; i += 1.0f) {
    float m = i - 1.0f;
    for (float j = i; j <= limit; j += 1.0f) {
      TIERCOPY_TAKE(const float* const atM, table.level(m));
      TIERCOPY_TAKE(const float* const atJ, table.level(j));
      if (*atM < *atJ) m = j;
    }
    TIERCOPY_TAKE(float* const before, table.level(i - 1.0f));
    TIERCOPY_TAKE(float* const largest, table.level(m));
    std::swap(*before, *largest);
    // The name has to follow its level to the same position, or a level would select another
    // entry's template.
    TIERCOPY_TAKE(Text* const nameAtM, table.name(m));
    TIERCOPY_TAKE(Text* const nameBefore, table.name(i - 1.0f));
    exchangeTexts(*nameAtM, *nameBefore);
  }
  return {};
}

Outcome<float> chooseEntry(ConfigTable& table, float callerLevel) {
  // The result is the last entry whose level is not below the caller's. With levels 100, 50, 20, a
  // caller of 60 gets position 1 and one of 50 gets 2; 120 gives 0, raised to 1 below, and 10
  // finds no lower level and keeps 3.
  float k = table.count;
  const float limit = table.count;
  for (float i = 1.0f; i <= limit; i += 1.0f) {
    TIERCOPY_TAKE(const float* const level, table.level(i));
    if (*level < callerLevel) {
      k = i - 1.0f;
      break;
    }
  }
  if (k < 1.0f) k = 1.0f;
  if (k > table.count) k = table.count;
  return k;
}

}  // namespace tiercopy::stages
