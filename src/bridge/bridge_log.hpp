// The bridge's log on standard error: one dated line per served request and
// per notable event.
#pragma once

#include <string>
#include <string_view>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge {

class BridgeLog {
 public:
  explicit BridgeLog(BridgeHost& host) : host_(host) {}
  // "<date> <time> <directory>: <text>"
  void node(std::string_view directory, std::string_view text);
  // "<date> <time> tiercopy-bridge: <text>"
  void note(std::string_view text);

 private:
  BridgeHost& host_;
};

}  // namespace tiercopy::bridge
