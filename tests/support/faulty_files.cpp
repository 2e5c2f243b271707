#include "support/faulty_files.hpp"

namespace tiercopy::testing {

using platform::Access;
using platform::Cause;
using platform::Handle;
using platform::Result;

const char* callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::Open: return "open";
    case CallKind::Create: return "create";
    case CallKind::Close: return "close";
    case CallKind::Read: return "read";
    case CallKind::Write: return "write";
    case CallKind::Truncate: return "truncate";
    case CallKind::Seek: return "seek";
    case CallKind::Size: return "size";
    case CallKind::Remove: return "remove";
    case CallKind::List: return "list";
  }
  return "?";
}

std::optional<Cause> FaultyFiles::record(CallKind kind, CallRole role, const std::string& path,
                                         bool reopen) {
  calls_.push_back({kind, role, path, reopen});
  if (static_cast<int>(calls_.size()) == failAt_) return cause_;
  return std::nullopt;
}

CallRole FaultyFiles::openRole(const std::string& path, Access access, platform::Sharing sharing) const {
  if (access == Access::Read) return CallRole::OpenInput;
  if (access == Access::Write) {
    const bool retry = lastOpenRefused_ && lastOpenRole_ == CallRole::OpenAppend && !calls_.empty() &&
                       calls_.back().path == path;
    return retry ? CallRole::OpenAppendRetry : CallRole::OpenOutput;
  }
  return sharing == platform::Sharing::DenyNone ? CallRole::OpenRecord : CallRole::OpenAppend;
}

Result<Handle> FaultyFiles::open(const std::string& path, Access access, platform::Sharing sharing) {
  const bool reopen = justClosedCreated_;
  justClosedCreated_ = false;
  CallRole role = reopen ? lastOpenRole_.value_or(CallRole::OpenInput) : openRole(path, access, sharing);
  if (role != CallRole::OpenAppendRetry) lastOpenRole_ = role;
  auto injected = record(CallKind::Open, role, path, reopen);
  auto result = injected ? Result<Handle>(*injected) : real_.open(path, access, sharing);
  lastOpenRefused_ = !result.ok();
  if (result.ok()) handles_[result.value()] = HandleInfo{role, path};
  return result;
}

Result<Handle> FaultyFiles::create(const std::string& path) {
  CallRole role = lastOpenRole_ == CallRole::OpenOutput   ? CallRole::CreateOutput
                  : lastOpenRole_ == CallRole::OpenRecord ? CallRole::CreateRecord
                                                          : CallRole::CreateAppend;
  if (auto injected = record(CallKind::Create, role, path)) return *injected;
  auto result = real_.create(path);
  if (result.ok()) handles_[result.value()] = HandleInfo{role, path};
  return result;
}

std::optional<Cause> FaultyFiles::close(Handle handle) {
  auto info = handles_[handle];
  handles_.erase(handle);
  bool created = info.openedAs == CallRole::CreateOutput || info.openedAs == CallRole::CreateAppend ||
                 info.openedAs == CallRole::CreateRecord;
  CallRole role = created                                      ? CallRole::CloseCreated
                  : info.openedAs == CallRole::OpenAppendRetry ? CallRole::CloseRetry
                                                               : CallRole::CloseChannel;
  auto injected = record(CallKind::Close, role, info.path);
  // The handle is released whatever the close says.
  auto real = real_.close(handle);
  justClosedCreated_ = created;
  return injected ? injected : real;
}

Result<std::size_t> FaultyFiles::read(Handle handle, std::uint8_t* buffer, std::size_t count, bool respectLocks) {
  if (auto injected = record(CallKind::Read, CallRole::ReadData, handles_[handle].path)) return *injected;
  return real_.read(handle, buffer, count, respectLocks);
}

platform::WriteOutcome FaultyFiles::write(Handle handle, const std::uint8_t* bytes, std::size_t count) {
  if (auto injected = record(CallKind::Write, CallRole::WriteData, handles_[handle].path)) {
    return platform::WriteOutcome{0, injected};
  }
  return real_.write(handle, bytes, count);
}

std::optional<Cause> FaultyFiles::truncate(Handle handle) {
  if (auto injected = record(CallKind::Truncate, CallRole::TruncateData, handles_[handle].path)) return injected;
  return real_.truncate(handle);
}

Result<std::uint32_t> FaultyFiles::seek(Handle handle, std::int64_t offset, platform::Whence whence) {
  auto& info = handles_[handle];
  CallRole role = info.openedAs == CallRole::OpenRecord ? CallRole::SeekRecord : CallRole::SeekAppend;
  if (auto injected = record(CallKind::Seek, role, info.path)) return *injected;
  return real_.seek(handle, offset, whence);
}

Result<std::uint32_t> FaultyFiles::size(Handle handle) {
  auto& info = handles_[handle];
  // The first size of an append channel finds its writing position.
  CallRole role = info.openedAs == CallRole::OpenAppend && info.sizeCalls++ == 0 ? CallRole::SizeAppend
                                                                                 : CallRole::SizeLength;
  if (auto injected = record(CallKind::Size, role, info.path)) return *injected;
  return real_.size(handle);
}

std::optional<Cause> FaultyFiles::remove(const std::string& path) {
  if (auto injected = record(CallKind::Remove, CallRole::RemoveFile, path)) return injected;
  return real_.remove(path);
}

Result<std::vector<std::string>> FaultyFiles::listFiles(const std::string& directory) {
  if (auto injected = record(CallKind::List, CallRole::ListDirectory, directory)) return *injected;
  return real_.listFiles(directory);
}

}  // namespace tiercopy::testing
