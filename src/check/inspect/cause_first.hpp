// One mistake often makes many findings: a wrong drive mapping leaves every
// file missing, a line missing from PCBOARD.DAT moves every path. When the
// findings show such a cause, it goes first, in one finding that names it and
// its fix, and the findings that follow from it are grouped under it. The
// run's own finding follows the one that names its number, or names the file
// the run stopped at.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

void putCausesFirst(Report& report, NodeKnowledge& node);

}  // namespace tiercopy::check
