// A file platform that passes every call to another one, except that its
// Nth call fails with a chosen cause. It logs each call plainly: what it
// was, on which path, and how that path was opened.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tiercopy::testing {

enum class CallKind { Open, Close, Read, Write, Truncate, Size, Remove, Find };

const char* callKindName(CallKind kind);

struct OpenRequest {
  platform::Access access = platform::Access::Read;
  platform::Sharing sharing = platform::Sharing::Compatibility;
  platform::Disposition disposition = platform::Disposition::OpenExisting;
};

struct CallRecord {
  CallKind kind;
  std::string path;     // of the call, or of the open that gave its handle
  OpenRequest opened;   // the open itself, or the open that gave its handle
  bool respectLocks = false;
};

class FaultyFiles : public platform::Files {
 public:
  explicit FaultyFiles(platform::Files& inner) : inner_(inner) {}

  void failAt(int call, platform::Cause cause) {
    failAt_ = call;
    cause_ = cause;
  }
  const std::vector<CallRecord>& calls() const { return calls_; }

  std::optional<char> currentDrive() override { return inner_.currentDrive(); }
  std::optional<std::string> currentDirectory(char drive) override { return inner_.currentDirectory(drive); }
  bool sharingAvailable() override { return inner_.sharingAvailable(); }

  platform::Result<platform::Opened> open(const std::string& path, platform::Access access,
                                          platform::Sharing sharing, platform::Disposition disposition) override;
  platform::Result<void> close(platform::Handle handle) override;
  platform::Result<std::size_t> readAt(platform::Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) override;
  platform::WriteOutcome writeAt(platform::Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) override;
  platform::Result<void> truncate(platform::Handle handle, std::uint32_t length) override;
  platform::Result<std::uint32_t> size(platform::Handle handle) override;
  platform::Result<void> remove(const std::string& path) override;
  platform::Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                       const std::string& pattern) override;

 private:
  struct OpenHandle {
    std::string path;
    OpenRequest request;
  };
  // Logs the call; the injected cause when it is the one to fail.
  std::optional<platform::Cause> log(CallKind kind, const std::string& path, OpenRequest request,
                                     bool respectLocks = false);
  std::optional<platform::Cause> logOnHandle(CallKind kind, platform::Handle handle, bool respectLocks = false);

  platform::Files& inner_;
  int failAt_ = 0;
  platform::Cause cause_ = platform::Cause::GeneralFailure;
  std::vector<CallRecord> calls_;
  std::map<platform::Handle, OpenHandle> handles_;
};

}  // namespace tiercopy::testing
