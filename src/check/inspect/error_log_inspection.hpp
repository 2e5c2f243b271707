// TIERCOPY.ERR: a failed run appends its entry there. When it cannot, the
// run ends with the fatal report, and on a console waits for a key, which
// hangs a node nobody watches.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

void inspectErrorLog(NodeKnowledge& node, Section& section);

}  // namespace tiercopy::check
