// The bridge from its command line to its exit status.
#pragma once

#include <string>
#include <vector>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge {

int runBridge(const std::vector<std::string>& args, BridgeHost& host);

}  // namespace tiercopy::bridge
