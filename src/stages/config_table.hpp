// The configuration table TIERCOPY.CFG: a count, then pairs of template
// name and level; sorted by descending level, searched by caller level.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/channels/channel_table.hpp"
#include "runtime/values/text.hpp"
#include "stages/node_files.hpp"

namespace tiercopy::stages {

inline constexpr int kMaxEntries = 50;

struct ConfigTable {
  float count = 0.0f;
  std::array<runtime::Text, kMaxEntries + 1> names{};
  std::array<float, kMaxEntries + 1> levels{};

  // The slot a position addresses: rounded half to even; 6 outside the
  // 16-bit range, 9 outside the table.
  static runtime::Outcome<int> slot(float position);
  runtime::Outcome<const runtime::Text*> name(float position) const;
  runtime::Outcome<runtime::Text*> name(float position);
  runtime::Outcome<float*> level(float position);
};

// Makes sure the file exists and is not empty ("0" when it is).
runtime::Status ensureConfigFile(runtime::FileContext& files);
// Reads the table. A count of 0 is read alone and ends the run early: the
// table's channel is then left for the end of the run to close.
runtime::Outcome<ConfigTable> loadConfigTable(runtime::FileContext& files);
// The same into table, unless it holds one read whole already.
runtime::Status loadConfigTable(runtime::FileContext& files, std::optional<ConfigTable>& table);

// One read of the load as a tool that explains the table sees it: the count
// (position 0) or an entry, where its bytes lay and its fields as scanned.
struct ConfigRead {
  float position = 0.0f;
  std::uint32_t start = 0;  // offset of the first byte the read looked at
  std::uint32_t end = 0;    // offset of the first byte it left
  std::vector<std::string> scanned;
};
using ConfigReadWatch = std::function<void(const ConfigRead&)>;
// The reading part of load, on a channel already open for input; it leaves
// the channel open, and the table holds what was read when a read fails.
// Each read that succeeds is shown to watch.
runtime::Status readConfigFields(runtime::FileContext& files, int channel, ConfigTable& table,
                                 const ConfigReadWatch& watch);
runtime::Status sortConfigTable(ConfigTable& table);
// The position whose template serves the caller level.
runtime::Outcome<float> chooseEntry(ConfigTable& table, float callerLevel);

}  // namespace tiercopy::stages
