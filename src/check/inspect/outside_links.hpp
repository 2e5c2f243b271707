// A node file, template or security file that is a link to somewhere
// outside the node and security directories: a run reads or writes that
// other file, which a sysop looking at the node does not see.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

void inspectOutsideLinks(NodeKnowledge& node, const Prediction& prediction, Section& section);

}  // namespace tiercopy::check
