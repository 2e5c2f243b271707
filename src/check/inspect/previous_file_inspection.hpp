// Section 2: OLDFILE.$$$: the name it holds, the host file a run would
// delete, and a warning when that file is not a security file.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

Section inspectPreviousFile(NodeKnowledge& node);

}  // namespace tiercopy::check
