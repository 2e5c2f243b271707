// tiercopy-bridge: runs tiercopy for the DOS side of a node in an emulator.
#include "bridge/bridge.hpp"
#include "platform/bridge_host.hpp"

int main(int argc, char** argv) {
  auto services = tiercopy::platform::bridge::makeBridgeHost();
  return tiercopy::bridge::runBridge(tiercopy::platform::bridge::bridgeArguments(argc, argv), services->host());
}
