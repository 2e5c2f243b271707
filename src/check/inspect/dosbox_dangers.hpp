// What DOSBox does with host entries that TIERCOPY.EXE cannot tell from
// files: it follows a link wherever it leads, also where the program for
// this host refuses, and opening a FIFO waits for a writer for good, which
// hangs DOSBox and the node.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

void inspectDosBoxDangers(NodeKnowledge& node, Section& section);

}  // namespace tiercopy::check
