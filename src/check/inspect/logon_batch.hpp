// $$LOGON.BAT is what starts a run: the host runs it in the node directory
// after each logon. One that calls neither the program nor the DOS batch
// that asks the bridge for a run leaves every caller with an old security file.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

void inspectLogonBatch(NodeKnowledge& node, Section& section);

}  // namespace tiercopy::check
