// The bridge's runs and its wait on a POSIX host: one poll for stop signals,
// ended runs and directory changes.
#pragma once

#include <sys/types.h>

#include <map>

#include "bridge/host/bridge_host.hpp"
#include "bridge/host/posix/signals.hpp"
#include "bridge/host/posix/watch.hpp"

namespace tiercopy::bridge::posix {

class Events : public bridge::Runs, public bridge::Events {
 public:
  bridge::HostResult<bridge::RunId> start(const bridge::RunSpec& spec) override;
  bridge::HostResult<int> watch(const std::string& directory) override;
  void unwatch(int watch) override;
  std::vector<bridge::Happening> wait(int timeoutMs) override;

 private:
  void reap(std::vector<bridge::Happening>& into);

  SignalPipe signals_;
  DirectoryWatcher watcher_;
  std::map<pid_t, bridge::RunId> runs_;
  bridge::RunId nextRun_ = 1;
};

}  // namespace tiercopy::bridge::posix
