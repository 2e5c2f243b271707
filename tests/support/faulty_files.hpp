// A file platform that passes every call to the real one, except that its
// Nth call fails with a chosen cause. It records what each call was, so a
// test can tell which error number the failure must give.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tiercopy::testing {

enum class CallKind { Open, Create, Close, Read, Write, Truncate, Seek, Size, Remove, List };

const char* callKindName(CallKind kind);

// What a call was for, as far as the error number depends on it.
enum class CallRole {
  OpenInput, OpenOutput, OpenAppend, OpenRecord, OpenAppendRetry,
  CreateOutput, CreateAppend, CreateRecord, CloseCreated, CloseRetry, CloseChannel,
  ReadData, WriteData, TruncateData, SeekRecord, SeekAppend, SizeAppend, SizeLength,
  RemoveFile, ListDirectory,
};

struct CallRecord {
  CallKind kind;
  CallRole role;  // for a reopen after a create: the role of the first open
  std::string path;
  bool reopen = false;
};

class FaultyFiles : public platform::Files {
 public:
  explicit FaultyFiles(platform::Files& real) : real_(real) {}

  void failAt(int call, platform::Cause cause) {
    failAt_ = call;
    cause_ = cause;
  }
  const std::vector<CallRecord>& calls() const { return calls_; }

  std::optional<char> currentDrive() override { return real_.currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return real_.currentDirectory(drive); }
  bool sharingAvailable() override { return real_.sharingAvailable(); }

  platform::Result<platform::Handle> open(const std::string& path, platform::Access access,
                                          platform::Sharing sharing) override;
  platform::Result<platform::Handle> create(const std::string& path) override;
  std::optional<platform::Cause> close(platform::Handle handle) override;
  platform::Result<std::size_t> read(platform::Handle handle, std::uint8_t* buffer, std::size_t count,
                                     bool respectLocks) override;
  platform::WriteOutcome write(platform::Handle handle, const std::uint8_t* bytes, std::size_t count) override;
  std::optional<platform::Cause> truncate(platform::Handle handle) override;
  platform::Result<std::uint32_t> seek(platform::Handle handle, std::int64_t offset,
                                       platform::Whence whence) override;
  platform::Result<std::uint32_t> size(platform::Handle handle) override;
  std::optional<platform::Cause> remove(const std::string& path) override;
  platform::Result<std::vector<std::string>> listFiles(const std::string& directory) override;

 private:
  struct HandleInfo {
    CallRole openedAs;
    std::string path;
    int sizeCalls = 0;
  };
  // Records the call; the injected cause when it is the one to fail.
  std::optional<platform::Cause> record(CallKind kind, CallRole role, const std::string& path,
                                        bool reopen = false);
  CallRole openRole(const std::string& path, platform::Access access, platform::Sharing sharing) const;

  platform::Files& real_;
  int failAt_ = 0;
  platform::Cause cause_ = platform::Cause::GeneralFailure;
  std::vector<CallRecord> calls_;
  std::map<platform::Handle, HandleInfo> handles_;
  std::optional<CallRole> lastOpenRole_;
  bool lastOpenRefused_ = false;
  bool justClosedCreated_ = false;
};

}  // namespace tiercopy::testing
