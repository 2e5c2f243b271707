// Causes that move every path of PCBOARD.DAT at once: the drive the paths
// are on is mapped to the wrong folder, or the file is a line or more out of
// step, so lines 25 and 29 hold the neighbours of the paths a run needs.
#pragma once

#include <cstdint>
#include <optional>

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

// The paths of lines 25 and 29 lead nowhere on their drive, but all of them
// are there below one folder that holds the node directory.
std::optional<Finding> wrongDriveMapping(NodeKnowledge& node, std::uint16_t runError);

// Lines 25 and 29 do not name a directory and a file, but two lines the same
// distance above or below them do.
std::optional<Finding> hostConfigOutOfStep(NodeKnowledge& node, std::uint16_t runError);

}  // namespace tiercopy::check
