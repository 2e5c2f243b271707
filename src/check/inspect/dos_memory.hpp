// What TIERCOPY.EXE needs of DOS's memory, which the check cannot see from
// the host: the conventional memory free when it starts, and the heap of its
// 64 KiB data segment, which may not hold texts the program for this host
// holds with ease (a run of it then fails with 14, or 7).
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

// A note of the memory a run needs, and a problem where the predicted run ran out of it.
void inspectDosMemory(NodeKnowledge& node, const Prediction& prediction, Section& section);

}  // namespace tiercopy::check
