// tiercopy-bridge: runs tiercopy for the DOS side of a node in an emulator.
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "platform/bridge_host.hpp"

int main(int argc, char** argv) {
  auto services = tiercopy::platform::bridge::makeBridgeHost();
  std::vector<std::string> args(argv + 1, argv + argc);
  return tiercopy::bridge::runBridge(args, services->host());
}
