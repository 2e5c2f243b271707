// The configuration table TIERCOPY.CFG: a count, then pairs of template
// name and level; sorted by descending level, searched by caller level.
#pragma once

#include <array>

#include "fileio/channels/channel_table.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::selection {

inline constexpr char kConfigFile[] = "TIERCOPY.CFG";
inline constexpr int kMaxEntries = 50;

struct ConfigTable {
  float count = 0.0f;
  std::array<fileio::Text, kMaxEntries + 1> names{};
  std::array<float, kMaxEntries + 1> levels{};

  // The slot a position addresses: rounded half to even; 6 outside the
  // 16-bit range, 9 outside the table.
  static int slot(float position);
  const fileio::Text& name(float position) const { return names[static_cast<std::size_t>(slot(position))]; }
  fileio::Text& name(float position) { return names[static_cast<std::size_t>(slot(position))]; }
  float& level(float position) { return levels[static_cast<std::size_t>(slot(position))]; }
};

// Makes sure the file exists and is not empty ("0" when it is).
void ensureConfigFile(fileio::FileContext& files);
// Reads the table. A count of 0 is read alone and ends the run early: the
// table's channel is then left for the end of the run to close.
ConfigTable loadConfigTable(fileio::FileContext& files);
void sortConfigTable(ConfigTable& table);
// The position whose template serves the caller level.
float chooseEntry(ConfigTable& table, float callerLevel);

}  // namespace tiercopy::selection
