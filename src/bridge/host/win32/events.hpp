// The bridge's runs and its wait on Windows: one wait for the stop event,
// the change notifications of the node directories and the runs' processes.
#pragma once

#include <windows.h>

#include <map>

#include "bridge/host/bridge_host.hpp"
#include "bridge/host/win32/node_files.hpp"

namespace tiercopy::bridge::win32 {

class Events : public bridge::Runs, public bridge::Events {
 public:
  // Ctrl+C, Ctrl+Break, closing the console and logging off ask for a stop.
  explicit Events(Files& files);
  ~Events() override;
  Events(const Events&) = delete;
  Events& operator=(const Events&) = delete;

  bridge::HostResult<bridge::RunId> start(const bridge::RunSpec& spec) override;
  bridge::HostResult<int> watch(const std::string& directory) override;
  void unwatch(int watch) override;
  std::vector<bridge::Happening> wait(int timeoutMs) override;

 private:
  Files& files_;
  std::map<int, HANDLE> watches_;
  std::map<bridge::RunId, HANDLE> runs_;
  int nextWatch_ = 1;
  bridge::RunId nextRun_ = 1;
};

}  // namespace tiercopy::bridge::win32
