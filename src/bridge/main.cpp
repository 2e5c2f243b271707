// tiercopy-bridge: runs tiercopy for the DOS side of a node in an emulator.
#include "bridge/bridge.hpp"
#include "bridge/host/bridge_host.hpp"

int main(int argc, char** argv) {
  auto services = tiercopy::bridge::makeBridgeHost();
  return tiercopy::bridge::runBridge(tiercopy::bridge::bridgeArguments(argc, argv), services->host());
}
