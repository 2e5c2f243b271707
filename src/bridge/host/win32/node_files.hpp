// The node directories' files on Windows. Capture files are handles kept
// in a table, so that the host-neutral side sees small numbers.
#pragma once

#include <windows.h>

#include <map>

#include "bridge/host/bridge_host.hpp"

namespace tiercopy::bridge::win32 {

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
  std::string programFileName() override { return "tiercopy.exe"; }
  bool within(const std::string& path, const std::string& folder) override;
  std::string unmappedDriveC() override { return "the system's drive C:"; }

  // The system handle behind a capture handle, for a run's standard output.
  HANDLE system(bridge::CaptureHandle handle) const;

 private:
  bridge::CaptureHandle keep(HANDLE file);

  std::map<bridge::CaptureHandle, HANDLE> handles_;  // capture files and node locks
  bridge::CaptureHandle next_ = 1;
};

}  // namespace tiercopy::bridge::win32
