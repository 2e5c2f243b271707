// DOS file services held in memory, for tests: directories and files keyed
// by their normalised DOS names, read-only flags, other processes' locks
// and conflicting opens, limits on handles and disk space, and a log of
// every call. It needs no host at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::platform::memory {

class MemoryFiles : public Files, public FileInspector {
 public:
  // The working directory is a normalised DOS name ("C:\NODE"); it and the
  // roots of its drive exist from the start.
  explicit MemoryFiles(const std::string& workingDirectory);

  // Test set-up, in DOS names; missing parent directories are made.
  void makeDirectory(const std::string& path);
  void writeFile(const std::string& path, const std::string& bytes);
  std::optional<std::string> readFile(const std::string& path) const;
  bool exists(const std::string& path) const;
  void removeEntry(const std::string& path);
  void setReadOnly(const std::string& path, bool readOnly);
  // Another process's lock on bytes of a file: record reads over them are
  // refused as lock violations.
  void lockByOtherProcess(const std::string& path, std::uint32_t start, std::uint32_t length);
  // Another process holds the file open denying everything: opens and
  // deletes of it are sharing violations.
  void holdByOtherProcess(const std::string& path);
  // At most this many handles open at once (0: no limit).
  void limitHandles(std::size_t handles) { handleLimit_ = handles; }
  // Bytes that files may hold in all; writes beyond are cut short.
  void limitDisk(std::size_t bytes) { diskLimit_ = bytes; }
  void setCurrentDirectoryUnreadable() { workingDirectory_.reset(); }

  std::size_t openHandles() const { return handles_.size(); }
  // One line per call: "open C:\NODE\X rw create", "read C:\NODE\X", ...
  const std::vector<std::string>& calls() const { return calls_; }

  std::optional<char> currentDrive() override;
  std::optional<std::string> currentDirectory(char drive) override;
  bool sharingAvailable() override { return true; }
  Result<Opened> open(const std::string& path, Access access, Sharing sharing, Disposition disposition) override;
  Result<void> close(Handle handle) override;
  Result<std::size_t> readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                             bool respectLocks) override;
  WriteOutcome writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) override;
  Result<void> truncate(Handle handle, std::uint32_t length) override;
  Result<std::uint32_t> size(Handle handle) override;
  Result<void> remove(const std::string& path) override;
  Result<std::vector<std::string>> findFiles(const std::string& directory, const std::string& pattern) override;
  // The host path is the DOS name itself; there are no owners or modes.
  Result<FileFacts> describe(const std::string& path) override;

 private:
  struct File {
    std::string bytes;
    bool readOnly = false;
    bool heldByOther = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lockedByOther;  // start, length
  };
  struct OpenFile {
    std::string path;
    Access access;
  };
  static std::string parentOf(const std::string& path);
  std::size_t diskUsed() const;
  void log(std::string line) { calls_.push_back(std::move(line)); }

  std::optional<std::string> workingDirectory_;
  std::set<std::string> directories_;
  std::map<std::string, File> files_;
  std::map<Handle, OpenFile> handles_;
  Handle nextHandle_ = 1;
  std::size_t handleLimit_ = 0;
  std::size_t diskLimit_ = 0;
  std::vector<std::string> calls_;
};

}  // namespace tiercopy::platform::memory
