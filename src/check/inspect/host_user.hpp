// Run with root's rights, the check may write what the host's own process
// may not. Taking the owner of the node directory for that process, it says
// when a file a run writes would refuse it.
#pragma once

#include <optional>
#include <string>

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

// For a file that a run opens for writing (or creates, when missing); where
// names it in the finding.
std::optional<Finding> hostUserRefusal(const NodeKnowledge& node, const NameLookup& file, const std::string& where);

}  // namespace tiercopy::check
