// Windows makes no broken node of its own beyond those every host makes.
#include "check/broken_nodes.hpp"

namespace tiercopy::testing {

std::vector<BrokenNode> hostBrokenNodes() { return {}; }

}  // namespace tiercopy::testing
