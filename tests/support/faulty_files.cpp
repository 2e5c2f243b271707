/*
 * Numbers the logged file calls from 1 and fails the one whose number was chosen, before it
 * reaches the inner files, except that a close is still carried out. An open leaves its path and
 * request under the handle, so that later calls on that handle are logged with them until the
 * close drops the entry. Questions about drive, directory and sharing pass through unlogged and
 * take no number.
 */
#include "support/faulty_files.hpp"

namespace tiercopy::testing {

using platform::Cause;
using platform::Handle;
using platform::Result;

const char* callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::Open: return "open";
    case CallKind::Close: return "close";
    case CallKind::Read: return "read";
    case CallKind::Write: return "write";
    case CallKind::Truncate: return "truncate";
    case CallKind::Size: return "size";
    case CallKind::Remove: return "remove";
    case CallKind::Find: return "find";
  }
  return "?";
}

std::optional<Cause> FaultyFiles::log(CallKind kind, const std::string& path, OpenRequest request,
                                      bool respectLocks) {
  // The record goes in before the comparison, so the failing call is in the log too. After
  // failAt(3, cause) two calls pass, the third fails and the fourth passes again; with failAt_ at
  // 0 none fails, as the size is at least 1 here.
  calls_.push_back({kind, path, request, respectLocks});
  if (static_cast<int>(calls_.size()) == failAt_) return cause_;
  return std::nullopt;
}

std::optional<Cause> FaultyFiles::logOnHandle(CallKind kind, Handle handle, bool respectLocks) {
  // A handle with no entry gets an empty one here, and is logged with an empty path and the
  // default request.
  const auto& open = handles_[handle];
  return log(kind, open.path, open.request, respectLocks);
}

Result<platform::Opened> FaultyFiles::open(const std::string& path, platform::Access access,
                                           platform::Sharing sharing, platform::Disposition disposition) {
  OpenRequest request{access, sharing, disposition};
  if (auto injected = log(CallKind::Open, path, request)) return *injected;
  auto result = inner_.open(path, access, sharing, disposition);
  if (result.ok()) handles_[result.value().handle] = OpenHandle{path, request};
  return result;
}

Result<void> FaultyFiles::close(Handle handle) {
  // Must come before the erase, since the log takes the path and request from the entry.
  auto injected = logOnHandle(CallKind::Close, handle);
  handles_.erase(handle);
  // The handle is released whatever the close says.
  auto real = inner_.close(handle);
  // The injected cause wins over the real result of the close.
  if (injected) return *injected;
  return real;
}

Result<std::size_t> FaultyFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                                        bool respectLocks) {
  if (auto injected = logOnHandle(CallKind::Read, handle, respectLocks)) return *injected;
  return inner_.readAt(handle, offset, buffer, count, respectLocks);
}

platform::WriteOutcome FaultyFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                            std::size_t count) {
  // The inner write is skipped, so an injected failure leaves the file's bytes as they were.
  if (auto injected = logOnHandle(CallKind::Write, handle)) return platform::WriteOutcome{0, injected};
  return inner_.writeAt(handle, offset, bytes, count);
}

Result<void> FaultyFiles::truncate(Handle handle, std::uint32_t length) {
  if (auto injected = logOnHandle(CallKind::Truncate, handle)) return *injected;
  return inner_.truncate(handle, length);
}

Result<std::uint32_t> FaultyFiles::size(Handle handle) {
  if (auto injected = logOnHandle(CallKind::Size, handle)) return *injected;
  return inner_.size(handle);
}

Result<void> FaultyFiles::remove(const std::string& path) {
  if (auto injected = log(CallKind::Remove, path, {})) return *injected;
  return inner_.remove(path);
}

Result<std::vector<std::string>> FaultyFiles::findFiles(const std::string& directory, const std::string& pattern) {
  if (auto injected = log(CallKind::Find, directory + "\\" + pattern, {})) return *injected;
  return inner_.findFiles(directory, pattern);
}

}  // namespace tiercopy::testing
