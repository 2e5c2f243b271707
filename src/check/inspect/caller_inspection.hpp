// Section 4: the caller now on line: PCBOARD.SYS, lines 25 and 29 of
// PCBOARD.DAT, the users file and the level in the caller's record.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

Section inspectCaller(NodeKnowledge& node);

}  // namespace tiercopy::check
