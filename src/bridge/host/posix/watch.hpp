// Directory watches: inotify where there is one; elsewhere none, and the
// periodic look does the work.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge::posix {

class DirectoryWatcher {
 public:
  DirectoryWatcher();
  ~DirectoryWatcher();
  DirectoryWatcher(const DirectoryWatcher&) = delete;
  DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

  // -1 for a descriptor when there is nothing to wait on.
  int descriptor() const { return fd_; }
  bridge::HostResult<int> add(const std::string& directory);
  void remove(int watch);
  // Reads what the watches report.
  void drain(std::vector<bridge::Happening>& into);

 private:
  int fd_ = -1;
  std::map<int, int> live_;  // watch and the number of its users
};

}  // namespace tiercopy::bridge::posix
