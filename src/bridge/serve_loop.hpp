// Serves the node directories until a stop is asked.
#pragma once

#include <string>
#include <vector>

#include "bridge/node_service.hpp"

namespace tiercopy::bridge {

// Returns the exit status: 0 after a stop, 1 when no node can be served
// because other bridges serve them all.
int serveNodes(const std::vector<std::string>& directories, ServeContext& context, int lookMs);

}  // namespace tiercopy::bridge
