// A security directory is one node's alone: a node's clean-up deletes what
// another wrote there for a caller of the same level. This looks at the
// node directories beside this one for a PCBOARD.DAT whose line 25 names the
// same directory, and for level files that this node's OLDFILE.$$$ does not name.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

void inspectSharing(NodeKnowledge& node, Section& section);

}  // namespace tiercopy::check
