// The bridge's clock and its standard streams on Windows.
#pragma once

#include "platform/bridge_host.hpp"

namespace tiercopy::platform::win32 {

class BridgeClock : public bridge::BridgeClock {
 public:
  std::int64_t nowMs() override;
  std::string localTimeText() override;
};

class BridgeLogSink : public bridge::LogSink {
 public:
  void line(std::string_view text) override;
  void out(std::string_view text) override;
};

}  // namespace tiercopy::platform::win32
