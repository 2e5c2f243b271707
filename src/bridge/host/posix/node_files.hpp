// The node directories' files on a POSIX host.
#pragma once

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge::posix {

class Files : public bridge::NodeFiles {
 public:
  std::optional<std::vector<std::string>> list(const std::string& directory) override;
  bool isDirectory(const std::string& path) override;
  bool isExecutable(const std::string& path) override;
  bridge::HostResult<> rename(const std::string& from, const std::string& to) override;
  bridge::HostResult<> remove(const std::string& path) override;
  std::optional<std::string> readStart(const std::string& path, std::size_t limit) override;
  bridge::EntryFacts facts(const std::string& path) override;
  bridge::HostResult<> createFile(const std::string& path, std::string_view bytes) override;
  bridge::CaptureOpen createCapture(const std::string& path) override;
  bridge::CaptureOpen openEarlierCapture(const std::string& path) override;
  bridge::HostResult<> appendCapture(bridge::CaptureHandle handle, std::string_view bytes) override;
  std::string readCapture(bridge::CaptureHandle handle, std::size_t limit) override;
  void closeCapture(bridge::CaptureHandle handle) override;
  bridge::NodeLock lockNode(const std::string& path) override;
  void unlockNode(bridge::LockHandle handle) override;
  std::string join(const std::string& directory, const std::string& name) override;
  std::string absolute(const std::string& path, const std::string& base) override;
  std::string directoryOf(const std::string& path) override;
  std::string ownDirectory() override;
  std::string programFileName() override { return "tiercopy"; }
  bool within(const std::string& path, const std::string& folder) override;
  std::string unmappedDriveC() override { return "the host root /"; }
};

}  // namespace tiercopy::bridge::posix
