#include "platform/memory/memory_files.hpp"

#include <algorithm>
#include <cstring>

#include "platform/dos_name.hpp"

namespace tiercopy::platform::memory {

namespace {

const char* accessName(Access access) {
  switch (access) {
    case Access::Read: return "r";
    case Access::Write: return "w";
    case Access::ReadWrite: return "rw";
  }
  return "?";
}

std::string rootOf(const std::string& path) { return path.substr(0, 3); }

}  // namespace

MemoryFiles::MemoryFiles(const std::string& workingDirectory) : workingDirectory_(workingDirectory) {
  makeDirectory(workingDirectory);
}

std::string MemoryFiles::parentOf(const std::string& path) {
  auto split = path.rfind('\\');
  return split <= 2 ? path.substr(0, 3) : path.substr(0, split);
}

void MemoryFiles::makeDirectory(const std::string& path) {
  directories_.insert(rootOf(path));
  for (std::size_t split = path.find('\\', 3); ; split = path.find('\\', split + 1)) {
    directories_.insert(path.substr(0, split));
    if (split == std::string::npos) break;
  }
}

void MemoryFiles::writeFile(const std::string& path, const std::string& bytes) {
  makeDirectory(parentOf(path));
  files_[path].bytes = bytes;
}

std::optional<std::string> MemoryFiles::readFile(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return std::nullopt;
  return it->second.bytes;
}

bool MemoryFiles::exists(const std::string& path) const {
  return files_.count(path) != 0 || directories_.count(path) != 0;
}

void MemoryFiles::removeEntry(const std::string& path) {
  files_.erase(path);
  directories_.erase(path);
}

void MemoryFiles::setReadOnly(const std::string& path, bool readOnly) { files_.at(path).readOnly = readOnly; }

void MemoryFiles::lockByOtherProcess(const std::string& path, std::uint32_t start, std::uint32_t length) {
  files_.at(path).lockedByOther.emplace_back(start, length);
}

void MemoryFiles::holdByOtherProcess(const std::string& path) { files_.at(path).heldByOther = true; }

std::size_t MemoryFiles::diskUsed() const {
  std::size_t used = 0;
  for (const auto& [path, file] : files_) used += file.bytes.size();
  return used;
}

std::optional<char> MemoryFiles::currentDrive() {
  if (!workingDirectory_) return std::nullopt;
  return workingDirectory_->front();
}

std::optional<std::string> MemoryFiles::currentDirectory(char drive) {
  if (!workingDirectory_) return std::nullopt;
  if (directories_.count(std::string{drive, ':', '\\'}) == 0) return std::nullopt;
  if (drive != workingDirectory_->front()) return std::string();
  return workingDirectory_->size() <= 3 ? std::string() : workingDirectory_->substr(3);
}

Result<Opened> MemoryFiles::open(const std::string& path, Access access, Sharing, Disposition disposition) {
  const bool create = disposition != Disposition::OpenExisting;
  const bool replace = disposition == Disposition::Replace;
  log(std::string("open ") + path + " " + accessName(access) + (replace ? " replace" : create ? " create" : ""));
  if (directories_.count(parentOf(path)) == 0) return Cause::PathNotFound;
  if (directories_.count(path) != 0) return Cause::AccessDenied;
  if (handleLimit_ != 0 && handles_.size() >= handleLimit_) return Cause::NoHandles;
  auto it = files_.find(path);
  // A file here has no other name: Replace opens it in place.
  if (it == files_.end()) {
    if (!create) return Cause::FileNotFound;
    it = files_.emplace(path, File{}).first;
  }
  if (it->second.heldByOther) return Cause::SharingViolation;
  if (access != Access::Read && it->second.readOnly) return Cause::AccessDenied;
  Handle handle = nextHandle_++;
  handles_[handle] = OpenFile{path, access};
  return Opened{handle, static_cast<std::uint32_t>(it->second.bytes.size())};
}

Result<void> MemoryFiles::close(Handle handle) {
  auto it = handles_.find(handle);
  log("close " + (it == handles_.end() ? std::string("?") : it->second.path));
  if (it == handles_.end()) return Cause::GeneralFailure;
  handles_.erase(it);
  return {};
}

Result<std::size_t> MemoryFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                        std::size_t count, bool respectLocks) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Cause::GeneralFailure;
  log("read " + it->second.path);
  const File& file = files_.at(it->second.path);
  if (respectLocks) {
    for (auto [start, length] : file.lockedByOther) {
      if (offset < start + length && start < offset + count) return Cause::LockViolation;
    }
  }
  if (it->second.access == Access::Write) return Cause::AccessDenied;
  if (offset >= file.bytes.size()) return std::size_t{0};
  std::size_t got = std::min(count, file.bytes.size() - offset);
  std::memcpy(buffer, file.bytes.data() + offset, got);
  return got;
}

WriteOutcome MemoryFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                  std::size_t count) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return WriteOutcome{0, Cause::GeneralFailure};
  log("write " + it->second.path);
  if (it->second.access == Access::Read) return WriteOutcome{0, Cause::AccessDenied};
  File& file = files_.at(it->second.path);
  std::size_t room = count;
  if (diskLimit_ != 0) {
    const std::size_t used = diskUsed();
    const std::size_t end = std::size_t{offset} + count;
    const std::size_t growth = end > file.bytes.size() ? end - file.bytes.size() : 0;
    const std::size_t free = diskLimit_ > used ? diskLimit_ - used : 0;
    if (growth > free) room = count - (growth - free);
  }
  if (file.bytes.size() < offset + room) file.bytes.resize(offset + room, '\0');
  std::memcpy(file.bytes.data() + offset, bytes, room);
  return WriteOutcome{room, std::nullopt};
}

Result<void> MemoryFiles::truncate(Handle handle, std::uint32_t length) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Cause::GeneralFailure;
  log("truncate " + it->second.path);
  files_.at(it->second.path).bytes.resize(length, '\0');
  return {};
}

Result<std::uint32_t> MemoryFiles::size(Handle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Cause::GeneralFailure;
  log("size " + it->second.path);
  return static_cast<std::uint32_t>(files_.at(it->second.path).bytes.size());
}

Result<void> MemoryFiles::remove(const std::string& path) {
  log("remove " + path);
  if (directories_.count(parentOf(path)) == 0) return Cause::PathNotFound;
  auto it = files_.find(path);
  if (it == files_.end()) return directories_.count(path) ? Cause::AccessDenied : Cause::FileNotFound;
  if (it->second.readOnly) return Cause::AccessDenied;
  if (it->second.heldByOther) return Cause::SharingViolation;
  files_.erase(it);
  return {};
}

Result<std::vector<std::string>> MemoryFiles::findFiles(const std::string& directory, const std::string& pattern) {
  log("find " + directory + " " + pattern);
  if (directories_.count(directory) == 0) return Cause::PathNotFound;
  const std::string prefix = directory.size() == 3 ? directory : directory + "\\";
  std::vector<std::string> names;
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
    std::string name = it->first.substr(prefix.size());
    if (name.find('\\') == std::string::npos && matchesPattern(name, pattern)) names.push_back(std::move(name));
  }
  return names;
}

Result<FileFacts> MemoryFiles::describe(const std::string& path) {
  log("describe " + path);
  const std::string parent = parentOf(path);
  if (directories_.count(parent) == 0) return Cause::PathNotFound;
  FileFacts facts;
  facts.hostPath = path;
  if (directories_.count(path) != 0) {
    facts.exists = facts.directory = true;
    facts.opening = facts.removing = Cause::AccessDenied;
    return facts;
  }
  auto it = files_.find(path);
  if (it == files_.end()) return facts;
  facts.exists = facts.regular = true;
  facts.readOnly = it->second.readOnly;
  facts.size = static_cast<std::uint32_t>(it->second.bytes.size());
  if (it->second.readOnly) facts.opening = facts.removing = Cause::AccessDenied;
  if (it->second.heldByOther) facts.opening = facts.removing = Cause::SharingViolation;
  return facts;
}

}  // namespace tiercopy::platform::memory
