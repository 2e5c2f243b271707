// The table as a sysop thinks of it: for every level from 0 to 255, in
// ranges, the entry a run chooses, the template and the security file a
// caller of those levels gets and whether the template is there, with what
// is wrong with each template and each security file name.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"
#include "stages/config_table.hpp"

namespace tiercopy::check {

struct LevelTableInput {
  const stages::ConfigTable& table;  // as loaded, in file order
  const std::vector<int>& entries;      // the entries read, in file order
  const std::set<int>& flagged;         // entries already told of
  std::string countWhere;               // "TIERCOPY.CFG line 1"
};

// Sorts the table as a run does and leaves it, with each slot's entry, in node.
void inspectLevels(NodeKnowledge& node, const LevelTableInput& input, Section& section,
                   std::vector<LevelRange>& ranges);

}  // namespace tiercopy::check
