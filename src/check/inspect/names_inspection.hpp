// Section 1: how DOS names reach host files: the drives, and the current
// drive and directory in DOS form.
#pragma once

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

Section inspectNames(NodeKnowledge& node);

}  // namespace tiercopy::check
