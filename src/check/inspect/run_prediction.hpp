// Section 5: what a run now would do. The program itself runs, on an
// in-memory disk over the node, so what it deletes, writes and ends with is what a
// run would do, by construction. With --level, the stages run with that
// level in place of the caller's.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

Section predictRun(NodeKnowledge& node, platform::Clock& clock, Prediction& prediction);

}  // namespace tiercopy::check
