// Section 3: TIERCOPY.CFG: the count and each entry with its line, then the
// table as a sysop thinks of it: for every level from 0 to 255, in ranges,
// the template and the security file a caller gets, and whether the
// template is there.
#pragma once

#include <vector>

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

Section inspectTable(NodeKnowledge& node, std::vector<LevelRange>& ranges);

}  // namespace tiercopy::check
