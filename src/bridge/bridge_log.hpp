// The bridge's log on standard error: one dated line per served request and
// per notable event.
#pragma once

#include <string>
#include <string_view>

#include "platform/bridge_host.hpp"

namespace tiercopy::bridge {

class BridgeLog {
 public:
  explicit BridgeLog(platform::bridge::BridgeHost& host) : host_(host) {}
  // "<date> <time> <directory>: <text>"
  void node(std::string_view directory, std::string_view text);
  // "<date> <time> tiercopy-bridge: <text>"
  void note(std::string_view text);

 private:
  platform::bridge::BridgeHost& host_;
};

}  // namespace tiercopy::bridge
