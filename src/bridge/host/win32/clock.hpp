// The bridge's clock and its standard streams on Windows.
#pragma once

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge::win32 {

class Clock : public bridge::BridgeClock {
 public:
  std::int64_t nowMs() override;
  std::string localTimeText() override;
};

class StandardLog : public bridge::LogSink {
 public:
  void line(std::string_view text) override;
  void out(std::string_view text) override;
};

}  // namespace tiercopy::bridge::win32
