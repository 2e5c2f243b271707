/*
 * Keeps files in memory, either alone or as a layer over a host's Files and its FileInspector. As
 * a layer, learn takes over the facts of a path when it is first named, reads pass through to the
 * host until a file is first changed, and holdBytes then brings its bytes into memory. The host's
 * files are opened for reading alone, so changes stay here. open and remove go through keyOf, so
 * that two names of one host file share an entry. touch records the state before a change, and
 * changes compares it with the end.
 */
#include "platform/memory/memory_files.hpp"

#include <algorithm>
#include <cstring>

#include "platform/dos_name.hpp"

namespace tiercopy::platform::memory {

namespace {

std::string rootOf(const std::string& path) { return path.substr(0, 3); }

// Disks hand out whole blocks; 4 KB is the common size.
constexpr std::int64_t kBlock = 4096;
// Rounds up to whole blocks: 0 gives 0, 1 gives 4096 and 4097 gives 8192.
std::int64_t blocksOf(std::size_t bytes) { return (static_cast<std::int64_t>(bytes) + kBlock - 1) / kBlock * kBlock; }

}  // namespace

MemoryFiles::MemoryFiles(const std::string& workingDirectory) : workingDirectory_(workingDirectory) {
  makeDirectory(workingDirectory);
}

// Both pointers are set together, so a file that learn marks as onHost implies that below_ is
// there too. Both objects must outlive this one, whose destructor still closes host handles.
MemoryFiles::MemoryFiles(Files& below, FileInspector& facts) : below_(&below), facts_(&facts) {}

MemoryFiles::~MemoryFiles() {
  for (auto& [handle, open] : handles_) {
    if (open.hostHandle >= 0) static_cast<void>(below_->close(open.hostHandle));
  }
}

// Brings what the host knows of a path into the maps, parents first, once for each path. Later
// calls return at once, so the host's state does not overwrite changes made here. Without an
// inspector it does nothing.
void MemoryFiles::learn(const std::string& path) {
  if (facts_ == nullptr || path.size() < 3) return;
  if (path.size() > 3) learn(parentOf(path));
  if (!learned_.insert(path).second) return;
  auto described = facts_->describe(path);
  if (!described.ok()) {
    // PathNotFound needs no record, since openFile and removeFile test the parent in directories_
    // themselves; other causes are kept for them to return.
    if (described.cause() != Cause::PathNotFound) unreachable_[path] = described.cause();
    return;
  }
  const FileFacts& facts = described.value();
  // emplace keeps the first figure for a folder, so blocks used or given back here are not reset
  // when another of its files is learned.
  room_.emplace(parentOf(path), facts.freeBytes);
  if (facts.directory) {
    directories_.insert(path);
    return;
  }
  // Another name of a host file already known here (two drives over one folder) is that file.
  if (!facts.hostPath.empty()) {
    // The first path that names a host file becomes its key; a later one is only mapped onto it
    // and gets no File of its own.
    auto [known, fresh] = keyOfHost_.emplace(facts.hostPath, path);
    if (!fresh && known->second != path) {
      sameFile_[path] = known->second;
      return;
    }
    hostPaths_[path] = facts.hostPath;
  }
  if (!facts.exists) {
    // No entry to the facts, yet an open may meet more than a missing file (a link that loops).
    auto probe = below_->open(path, Access::Read, Sharing::DenyNone, Disposition::OpenExisting);
    if (probe.ok()) {
      static_cast<void>(below_->close(probe.value().handle));
    } else if (probe.cause() != Cause::FileNotFound) {
      unreachable_[path] = probe.cause();
    }
    if (facts.creating) createRefused_[path] = *facts.creating;
    if (facts.link) brokenLinks_.insert(path);
    return;
  }
  File file;
  file.onHost = true;
  file.hostSize = facts.size;
  file.readOnly = facts.readOnly;
  file.opening = facts.opening;
  file.removing = facts.removing;
  file.pipe = facts.pipe;
  file.link = facts.link;
  file.unlisted = facts.hidden || facts.system;
  file.otherNames = facts.otherNames;
  files_.emplace(path, std::move(file));
}

// The reference returned is either the argument itself or a stored string, so the caller's path
// must live as long as the key is used.
const std::string& MemoryFiles::keyOf(const std::string& path) {
  learn(path);
  auto same = sameFile_.find(path);
  return same == sameFile_.end() ? path : same->second;
}

// Notes a file's state the first time it is opened or removed, so it has to be called before
// anything is added to or erased from files_. Later calls give the same record. A touch alone is
// no change: changes also looks at the flags and at what is there in the end.
MemoryFiles::Touched& MemoryFiles::touch(const std::string& key) {
  auto [it, fresh] = touched_.try_emplace(key);
  if (fresh) {
    touchOrder_.push_back(key);
    Touched& touched = it->second;
    touched.dosName = key;
    auto host = hostPaths_.find(key);
    touched.hostPath = host == hostPaths_.end() ? key : host->second;
    auto file = files_.find(key);
    touched.existed = file != files_.end();
    touched.size = touched.existed ? sizeOf(file->second) : 0;
  }
  return it->second;
}

// Counts the bytes read against kReadBound for the file as a whole, over all its handles. At the
// bound a read gives 0 bytes, which looks like the end of the file. The path goes into bounded_
// once, since later calls return before that line.
Result<std::size_t> MemoryFiles::readHost(File& file, const std::string& key, Handle handle, std::uint32_t offset,
                                          std::uint8_t* buffer, std::size_t count, bool respectLocks) {
  if (file.hostBytesRead >= kReadBound) return std::size_t{0};
  count = std::min<std::size_t>(count, kReadBound - file.hostBytesRead);
  auto got = below_->readAt(handle, offset, buffer, count, respectLocks);
  if (!got.ok()) return got;
  file.hostBytesRead += static_cast<std::uint32_t>(got.value());
  if (file.hostBytesRead >= kReadBound) bounded_.push_back(hostPaths_.count(key) ? hostPaths_.at(key) : key);
  return got;
}

// Moves a host file into memory before its first change. From then on onHost is false, so handles
// opened earlier for reading see the held bytes too. A file already held returns at once.
void MemoryFiles::holdBytes(File& file, OpenFile& open) {
  if (!file.onHost) return;
  file.onHost = false;
  file.link = false;
  file.bytes.clear();
  Handle source = open.hostHandle;
  // A handle open for writing alone may have no host handle, so one is opened just for the copy
  // and closed at the end.
  if (source < 0) {
    auto opened = below_->open(open.path, Access::Read, Sharing::DenyNone, Disposition::OpenExisting);
    if (!opened.ok()) return;  // unreadable: the program cuts it first
    source = opened.value().handle;
  }
  std::uint8_t block[4096];
  for (std::uint32_t offset = 0;;) {
    auto got = readHost(file, open.path, source, offset, block, sizeof block, false);
    if (!got.ok() || got.value() == 0) break;
    file.bytes.append(reinterpret_cast<const char*>(block), got.value());
    offset += static_cast<std::uint32_t>(got.value());
  }
  if (source != open.hostHandle) static_cast<void>(below_->close(source));
}

std::string MemoryFiles::parentOf(const std::string& path) {
  auto split = path.rfind('\\');
  return split <= 2 ? path.substr(0, 3) : path.substr(0, split);
}

// Adds the directory and those above it: C:\A\B adds C:\, C:\A and C:\A\B. In the last round split
// is npos and substr takes the whole path, so only a root may end in a backslash.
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
  // Marked as learned so that a later look-up does not bring the host's entry back.
  learned_.insert(path);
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
  for (const auto& [path, file] : files_) used += sizeOf(file);
  return used;
}

std::optional<char> MemoryFiles::currentDrive() {
  if (below_ != nullptr) return below_->currentDrive();
  if (!workingDirectory_) return std::nullopt;
  return workingDirectory_->front();
}

std::optional<std::string> MemoryFiles::currentDirectory(char drive) {
  if (below_ != nullptr) return below_->currentDirectory(drive);
  if (!workingDirectory_) return std::nullopt;
  if (directories_.count(std::string{drive, ':', '\\'}) == 0) return std::nullopt;
  if (drive != workingDirectory_->front()) return std::string();
  return workingDirectory_->size() <= 3 ? std::string() : workingDirectory_->substr(3);
}

Result<Opened> MemoryFiles::open(const std::string& path, Access access, Sharing sharing, Disposition disposition) {
  // Worked out before openFile, which may add the file and so make the test false.
  const bool created = disposition != Disposition::OpenExisting && files_.count(keyOf(path)) == 0;
  auto opened = openFile(path, access, sharing, disposition);
  journal_.push_back({created ? "create" : access == Access::Read ? "open for reading" : "open for writing", path,
                      opened.ok() ? std::nullopt : std::optional<Cause>(opened.cause())});
  return opened;
}

// Tests run in a fixed order, and the first that applies gives the cause: links and causes kept by
// learn, the directory, the handle limit (0 for none), then the file itself.
Result<Opened> MemoryFiles::openFile(const std::string& path, Access access, Sharing sharing, Disposition disposition) {
  const bool create = disposition != Disposition::OpenExisting;
  const bool replace = disposition == Disposition::Replace;
  const std::string& key = keyOf(path);
  Touched& touched = touch(key);
  // Nothing writes through the host's link, nor is made at its end.
  if (brokenLinks_.count(key) != 0 && (opensToWrite(access, sharing) || create)) return Cause::AccessDenied;
  auto unreachable = unreachable_.find(key);
  if (unreachable != unreachable_.end() && files_.count(key) == 0) return unreachable->second;
  if (directories_.count(parentOf(path)) == 0) return Cause::PathNotFound;
  if (directories_.count(path) != 0) return Cause::AccessDenied;
  if (handleLimit_ != 0 && handles_.size() >= handleLimit_) return Cause::NoHandles;
  auto it = files_.find(key);
  // The handle keeps the key and not the path as given, so that names of one file meet in the same
  // entry.
  OpenFile open{key, access};
  if (it != files_.end() && it->second.onHost && replace && it->second.otherNames && !it->second.link) {
    // Made afresh, so that no other name of the host's file sees what is written: deleted first.
    if (it->second.readOnly) return Cause::AccessDenied;
    if (it->second.removing) return *it->second.removing;
    if (auto& room = room_[parentOf(key)]) *room += static_cast<std::uint64_t>(blocksOf(sizeOf(it->second)));
    // With the name there again in the end, this flag makes changes report the file as Written and
    // tell that it was deleted on the way.
    touched.deleted = true;
    files_.erase(it);
    it = files_.end();
  }
  // A file here has no other name: Replace opens it in place.
  if (it == files_.end()) {
    if (!create) return Cause::FileNotFound;
    if (auto refused = createRefused_.find(key); refused != createRefused_.end()) return refused->second;
    it = files_.emplace(key, File{}).first;
  } else if (it->second.onHost) {
    const File& file = it->second;
    if (file.link && (opensToWrite(access, sharing) || replace)) return Cause::AccessDenied;
    // A pipe nobody reads refuses a write-only open before its kind is seen;
    // but a name of one host spelling is replaced by an exclusive create,
    // which meets the entry first and finds no plain file.
    const bool createdFirst = replace && hasOneHostSpelling(std::string_view(key).substr(key.rfind('\\') + 1));
    if (access == Access::Write && file.pipe && !createdFirst) return Cause::GeneralFailure;
    if (replace && file.opening) return *file.opening;
    if (access != Access::Read && file.opening) return *file.opening;
    // Refused before the host's file is opened, so no host handle is left behind.
    if (file.heldByOther) return Cause::SharingViolation;
    if (access != Access::Read && file.readOnly) return Cause::AccessDenied;
    // Opened for reading whatever access was asked for, so writes cannot reach the host; they go
    // to the copy that holdBytes makes.
    auto opened = below_->open(key, Access::Read, sharing, Disposition::OpenExisting);
    // A file that may be written but not read still opens for writing alone.
    if (!opened.ok() && access != Access::Write) return opened.cause();
    if (opened.ok()) open.hostHandle = opened.value().handle;
  }
  // A host file has passed these two tests above, before its host handle was opened; here they
  // serve the files held in memory.
  if (it->second.heldByOther) return Cause::SharingViolation;
  if (access != Access::Read && it->second.readOnly) return Cause::AccessDenied;
  Handle handle = nextHandle_++;
  handles_[handle] = open;
  // The size is the present one under Replace too, as a file opened in place is not cut here;
  // truncate does that.
  return Opened{handle, sizeOf(it->second)};
}

Result<void> MemoryFiles::close(Handle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Cause::GeneralFailure;
  if (it->second.hostHandle >= 0) static_cast<void>(below_->close(it->second.hostHandle));
  handles_.erase(it);
  return {};
}

Result<std::size_t> MemoryFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                        std::size_t count, bool respectLocks) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Cause::GeneralFailure;
  File& file = files_.at(it->second.path);
  if (respectLocks) {
    for (auto [start, length] : file.lockedByOther) {
      // Two ranges overlap when each starts before the other ends: with a lock of 50 bytes at 100,
      // a read of 20 at 140 is refused and one at 150 is not.
      if (offset < start + length && start < offset + count) return Cause::LockViolation;
    }
  }
  if (it->second.access == Access::Write) return Cause::AccessDenied;
  // openFile lets a host file open without a host handle for Write alone, and that access was
  // refused above, so hostHandle is valid here.
  if (file.onHost) return readHost(file, it->second.path, it->second.hostHandle, offset, buffer, count, respectLocks);
  if (offset >= file.bytes.size()) return std::size_t{0};
  std::size_t got = std::min(count, file.bytes.size() - offset);
  std::memcpy(buffer, file.bytes.data() + offset, got);
  return got;
}

WriteOutcome MemoryFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                  std::size_t count) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return WriteOutcome{0, Cause::GeneralFailure};
  if (it->second.access == Access::Read) return WriteOutcome{0, Cause::AccessDenied};
  File& file = files_.at(it->second.path);
  // The bytes must be in memory before the write, or the parts it does not cover would be missing
  // from the file.
  holdBytes(file, it->second);
  touch(it->second.path).written = true;
  // Over a host the room is counted in blocks for each folder; diskLimit_ applies only to a disk
  // wholly in memory.
  if (below_ != nullptr) return writeOnHostDisk(file, it->second.path, offset, bytes, count);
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
  File& file = files_.at(it->second.path);
  // Cut to nothing, the host's bytes need not be read at all.
  if (length == 0) file.onHost = file.link = false;
  // With onHost cleared above this returns at once; for other lengths it fetches the bytes that
  // the resize keeps. A length beyond the end is filled with zeros.
  holdBytes(file, it->second);
  touch(it->second.path).written = true;
  file.bytes.resize(length, '\0');
  return {};
}

Result<std::uint32_t> MemoryFiles::size(Handle handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return Cause::GeneralFailure;
  const File& file = files_.at(it->second.path);
  // While the bytes are still on the host, the host gives the size through the open handle; sizeOf
  // answers for files held here.
  if (file.onHost && it->second.hostHandle >= 0) return below_->size(it->second.hostHandle);
  return sizeOf(file);
}

Result<void> MemoryFiles::remove(const std::string& path) {
  auto removed = removeFile(path);
  journal_.push_back({"delete", path, removed.ok() ? std::nullopt : std::optional<Cause>(removed.cause())});
  return removed;
}

// Deletes the entry in memory alone. The path stays in learned_, so the host's file is not taken
// in again, and changes tells of the deletion from the record touch made before the erase.
Result<void> MemoryFiles::removeFile(const std::string& path) {
  const std::string& key = keyOf(path);
  Touched& touched = touch(key);
  // A link that leads to no file is deleted itself.
  if (brokenLinks_.erase(key) != 0) {
    // The causes go with the link, so that a later open can create a plain file under the name.
    unreachable_.erase(key);
    createRefused_.erase(key);
    return {};
  }
  auto unreachable = unreachable_.find(key);
  if (unreachable != unreachable_.end() && files_.count(key) == 0) return unreachable->second;
  if (directories_.count(parentOf(path)) == 0) return Cause::PathNotFound;
  auto it = files_.find(key);
  if (it == files_.end()) return directories_.count(path) ? Cause::AccessDenied : Cause::FileNotFound;
  if (it->second.onHost && it->second.removing) return *it->second.removing;
  if (it->second.readOnly) return Cause::AccessDenied;
  if (it->second.heldByOther) return Cause::SharingViolation;
  if (below_ != nullptr) {
    if (auto& room = room_[parentOf(key)]) *room += static_cast<std::uint64_t>(blocksOf(sizeOf(it->second)));
  }
  touched.deleted = true;
  files_.erase(it);
  return {};
}

Result<std::vector<std::string>> MemoryFiles::findFiles(const std::string& directory, const std::string& pattern) {
  const std::string prefix = directory.size() == 3 ? directory : directory + "\\";
  auto found = findNames(directory, pattern);
  journal_.push_back({"search", prefix + pattern, found.ok() ? std::nullopt : std::optional<Cause>(found.cause())});
  return found;
}

Result<std::vector<std::string>> MemoryFiles::findNames(const std::string& directory, const std::string& pattern) {
  learn(directory);
  const std::string prefix = directory.size() == 3 ? directory : directory + "\\";
  if (below_ != nullptr) {
    auto listed = below_->findFiles(directory, pattern);
    if (!listed.ok()) return listed.cause();
    // The host's listing only serves to learn its names. The result comes from files_, so that
    // files deleted here are left out and files created here are in it.
    for (const auto& name : listed.value()) learn(prefix + name);
  }
  if (directories_.count(directory) == 0) return Cause::PathNotFound;
  std::vector<std::string> names;
  // The keys are in order, so the paths under the prefix stand together; one with a further
  // backslash lies deeper and is skipped.
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
    std::string name = it->first.substr(prefix.size());
    if (name.find('\\') == std::string::npos && !it->second.unlisted && matchesPattern(name, pattern)) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

Result<FileFacts> MemoryFiles::describe(const std::string& path) {
  learn(path);
  FileFacts facts;
  facts.hostPath = path;
  if (facts_ != nullptr) {
    // The host's facts, with what the changes here made of them.
    auto host = facts_->describe(path);
    if (!host.ok()) return host;
    facts = host.value();
    auto it = files_.find(keyOf(path));
    // The host's facts stand for directories and for files still on the host. Otherwise the flags
    // are cleared, and existence and size come from files_.
    if (directories_.count(path) == 0 && (it == files_.end() || !it->second.onHost)) {
      facts.link = facts.loops = facts.pipe = facts.otherNames = facts.hidden = facts.system = facts.readOnly = false;
      facts.opening = facts.removing = std::nullopt;
      facts.exists = facts.regular = it != files_.end();
      facts.size = it != files_.end() ? sizeOf(it->second) : 0;
    }
    return facts;
  }
  facts.realPath = path;
  const std::string parent = parentOf(path);
  if (directories_.count(parent) == 0) return Cause::PathNotFound;
  if (directories_.count(path) != 0) {
    facts.exists = facts.directory = true;
    facts.opening = facts.removing = Cause::AccessDenied;
    return facts;
  }
  auto it = files_.find(path);
  if (it == files_.end()) return facts;
  facts.exists = facts.regular = true;
  facts.readOnly = it->second.readOnly;
  facts.size = sizeOf(it->second);
  if (it->second.readOnly) facts.opening = facts.removing = Cause::AccessDenied;
  if (it->second.heldByOther) facts.opening = facts.removing = Cause::SharingViolation;
  return facts;
}

Result<FileFacts> MemoryFiles::describeHost(const std::string& hostPath) {
  if (facts_ != nullptr) return facts_->describeHost(hostPath);
  return describe(hostPath);
}

Result<std::vector<std::string>> MemoryFiles::listHost(const std::string& hostDirectory) {
  if (facts_ != nullptr) return facts_->listHost(hostDirectory);
  if (directories_.count(hostDirectory) == 0) return Cause::PathNotFound;
  const std::string prefix = hostDirectory.size() == 3 ? hostDirectory : hostDirectory + "\\";
  std::vector<std::string> paths;
  auto below = [&](const std::string& path) {
    return path.size() > prefix.size() && path.starts_with(prefix) && path.find('\\', prefix.size()) == std::string::npos;
  };
  for (const auto& directory : directories_) {
    if (below(directory)) paths.push_back(directory);
  }
  for (const auto& [path, file] : files_) {
    if (below(path)) paths.push_back(path);
  }
  return paths;
}

WriteOutcome MemoryFiles::writeOnHostDisk(File& file, const std::string& path, std::uint32_t offset,
                                          const std::uint8_t* bytes, std::size_t count) {
  std::size_t fits = count;
  std::optional<Cause> cause;
  // The rest of the last block is already paid for: a file of 1000 bytes can grow to 4096 with no
  // block free.
  const std::int64_t before = blocksOf(file.bytes.size());
  auto& room = room_[parentOf(path)];
  // A disk that fills takes what fits in the blocks it has left, as the host's would.
  if (room) {
    const std::size_t end = std::max<std::size_t>(file.bytes.size(), std::size_t{offset} + count);
    const auto free = static_cast<std::int64_t>(*room);
    // Take a file of 4096 bytes with 4096 free and 5000 bytes to write at offset 4096. The end,
    // 9096, needs 12288, which is 8192 more than the file has, so limit is 4096 + 4096 - 4096 and
    // 4096 bytes are written with DiskFull.
    if (blocksOf(end) - before > free) {
      const std::int64_t limit = before + free - static_cast<std::int64_t>(offset);
      fits = static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(count)));
      cause = Cause::DiskFull;
    }
  }
  if (file.bytes.size() < offset + fits) file.bytes.resize(offset + fits, '\0');
  std::memcpy(file.bytes.data() + offset, bytes, fits);
  if (room) *room -= static_cast<std::uint64_t>(blocksOf(file.bytes.size()) - before);
  return WriteOutcome{fits, cause};
}

}  // namespace tiercopy::platform::memory

namespace tiercopy::platform::memory {

// Compares the first state of each touched file with files_ as it is now, in the order of first
// touch. A file created and deleted again gives no entry, nor does one that was only read. Writing
// the same bytes still counts as Written, since the flag decides and not the content. Deleted
// carries the size from before, the other kinds the present one.
std::vector<MemoryFiles::Change> MemoryFiles::changes() const {
  std::vector<Change> result;
  for (const std::string& key : touchOrder_) {
    const Touched& touched = touched_.at(key);
    auto now = files_.find(key);
    const bool present = now != files_.end();
    const std::uint32_t size = present ? sizeOf(now->second) : 0;
    if (touched.existed && !present) {
      result.push_back({ChangeKind::Deleted, touched.dosName, touched.hostPath, touched.size});
    } else if (touched.existed && (touched.written || touched.deleted)) {
      result.push_back({ChangeKind::Written, touched.dosName, touched.hostPath, size, touched.deleted});
    } else if (!touched.existed && present) {
      result.push_back({ChangeKind::Created, touched.dosName, touched.hostPath, size});
    }
  }
  return result;
}

}  // namespace tiercopy::platform::memory
