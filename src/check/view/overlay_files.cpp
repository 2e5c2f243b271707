/*
 * Plays a run's file changes in memory over a view that is opened for reading only. The first open
 * or delete of a name makes a node for its host path, which records whether the file is present,
 * whether its content is still the host's, and any bytes held here. Handles lead to nodes by key;
 * the first write or cut brings the content into memory, and from then on every handle reads it
 * there. Searches and descriptions lay the nodes over the host's answers, and at the end changes()
 * and contents() tell what the run did.
 */
#include "check/view/overlay_files.hpp"

#include <algorithm>
#include <cstring>

#include "check/view/host_entry.hpp"
#include "platform/dos_name.hpp"

namespace tiercopy::check {

using platform::Access;
using platform::Cause;
using platform::Disposition;
using platform::Handle;
using platform::Result;

namespace {

// Disks hand out whole blocks; 4 KB is the common size.
constexpr std::int64_t kBlock = 4096;
// Rounds up to whole blocks: 0 stays 0, 1 gives 4096 and 4097 gives 8192.
std::int64_t blocksOf(std::size_t bytes) { return (static_cast<std::int64_t>(bytes) + kBlock - 1) / kBlock * kBlock; }


}  // namespace

OverlayFiles::~OverlayFiles() {
  for (auto& [handle, file] : open_) {
    // Files the run left open may still hold a host handle; -1 marks one that has none.
    if (file.hostHandle >= 0) static_cast<void>(below_.close(file.hostHandle));
  }
}

Result<OverlayFiles::Node*> OverlayFiles::nodeFor(const std::string& path) {
  auto facts = below_.describe(path);
  if (!facts.ok()) return facts.cause();
  // The host path is the key, so two DOS spellings that reach one host file share a node and see
  // each other's changes.
  const std::string& key = facts.value().hostPath;
  if (auto known = nodes_.find(key); known != nodes_.end()) return &known->second;
  Node node;
  node.dosName = path;
  node.hostPath = key;
  node.component = path.substr(path.rfind('\\') + 1);
  node.facts = facts.value();
  // present and hostContent change as the run goes on, while facts keeps the host's state at first
  // sight; changes() compares the two.
  node.present = node.hostContent = node.facts.exists;
  const HostEntry entry = hostEntry(key);
  node.pipe = node.facts.exists && !node.facts.regular && !node.facts.directory && entry.pipe;
  node.link = entry.link;
  if (!node.facts.exists) {
    // No entry to the facts, yet an open may meet more than a missing file (a link that loops).
    auto probe = below_.open(path, Access::Read, platform::Sharing::DenyNone, Disposition::OpenExisting);
    // The probe only asks for the cause, so its handle is given back at once.
    if (probe.ok()) {
      static_cast<void>(below_.close(probe.value().handle));
    } else if (probe.cause() != Cause::FileNotFound) {
      // Kept for open(), which reports this cause in place of a plain missing file.
      node.unreachable = probe.cause();
    }
  }
  // Numbers nodes by first use, which the map's own order does not show; changes() sorts by it.
  node.order = nodes_.size();
  return &nodes_.emplace(key, std::move(node)).first->second;
}

// Goes from handle to open file to node, and gives null for a handle that is not open. The open
// file is handed out too when the caller asks for it.
OverlayFiles::Node* OverlayFiles::nodeOf(Handle handle, OpenFile** open) {
  auto found = open_.find(handle);
  if (found == open_.end()) return nullptr;
  if (open != nullptr) *open = &found->second;
  auto node = nodes_.find(found->second.key);
  return node == nodes_.end() ? nullptr : &node->second;
}

Result<platform::Opened> OverlayFiles::refuse(const std::string& what, const std::string& path, Cause cause) {
  // Refused calls enter the journal as well, with their cause.
  journal_.push_back({what, path, cause});
  return cause;
}

Result<platform::Opened> OverlayFiles::open(const std::string& path, Access access, platform::Sharing sharing,
                                            Disposition disposition) {
  const std::string what = access == Access::Read ? "open for reading" : "open for writing";
  auto found = nodeFor(path);
  if (!found.ok()) return refuse(what, path, found.cause());
  Node& node = *found.value();
  OpenFile file{node.hostPath, -1};
  std::uint32_t size = 0;
  // The host's link stands at the name until the run replaces it: nothing
  // writes through it, and nothing is made at its end.
  const bool writes = platform::opensToWrite(access, sharing);
  // True for a link that still has the host's content, and for one that leads nowhere; false once
  // the run has removed or replaced it.
  const bool hostLink = node.link && !node.replaced && (node.hostContent || !node.present);
  if (hostLink && (writes || disposition == Disposition::Replace)) return refuse(what, path, Cause::AccessDenied);
  // A link with a recorded cause passes by here, so that the check on unreachable below can report
  // that cause.
  if (hostLink && !node.present && !node.unreachable && disposition != Disposition::OpenExisting) {
    return refuse("create", path, Cause::AccessDenied);
  }
  // Replace refuses anything but a plain file that may be written; it
  // deletes one with other names first, and opens the name's own in place.
  if (disposition == Disposition::Replace && node.present && node.hostContent &&
      (!node.facts.regular || node.facts.readOnly)) {
    return refuse(what, path, Cause::AccessDenied);
  }
  if (disposition == Disposition::Replace && node.present && node.hostContent && node.facts.otherNames) {
    if (auto& room = roomFor(node.hostPath)) *room += blocksOf(node.facts.size);
    // Dropping the old file makes the code below take the path for a missing name and create an
    // empty one. The refusals above must come first, or a file that may not be replaced would
    // already be gone.
    node.replaced = true;
    node.present = false;
    node.hostContent = false;
    node.bytes.reset();
  }
  if (!node.present) {
    // Once the run has replaced the host's entry, the cause found there no longer applies.
    if (node.unreachable && !node.replaced) return refuse(what, path, *node.unreachable);
    if (disposition == Disposition::OpenExisting) return refuse(what, path, Cause::FileNotFound);
    // A host file deleted here leaves a directory that takes new files.
    if (!node.facts.exists && node.facts.creating) return refuse("create", path, *node.facts.creating);
    node.present = true;
    node.hostContent = false;
    // Bytes are set from the start, even though empty: a present file without host content always
    // has them, and later code relies on it.
    node.bytes.emplace();
    journal_.push_back({"create", path, std::nullopt});
  } else if (node.hostContent) {
    // A pipe nobody reads refuses a write-only open before its kind is seen.
    if (access == Access::Write && node.pipe) return refuse(what, path, Cause::GeneralFailure);
    // The host's refusal counts only while the content is still the host's; a file made by this
    // run does not reach this branch.
    if (access != Access::Read && node.facts.opening) return refuse(what, path, *node.facts.opening);
    if (node.bytes) {
      size = static_cast<std::uint32_t>(node.bytes->size());
    } else {
      // Opened for reading even when the run asks to write: this handle serves reads and the copy
      // made at the first write, and writes go to memory.
      auto opened = below_.open(path, Access::Read, sharing, Disposition::OpenExisting);
      // A file that may be written but not read still opens for writing
      // alone; the program cuts such a file before it writes.
      if (!opened.ok() && access != Access::Write) return refuse(what, path, opened.cause());
      if (opened.ok()) {
        file.hostHandle = opened.value().handle;
        size = opened.value().size;
      }
    }
    journal_.push_back({what, path, std::nullopt});
  } else {
    size = static_cast<std::uint32_t>(node.bytes->size());
    journal_.push_back({what, path, std::nullopt});
  }
  // The run gets numbers of this class's own, since a file held in memory has no host handle to
  // pass on.
  const Handle handle = nextHandle_++;
  open_.emplace(handle, std::move(file));
  return platform::Opened{handle, size};
}

Result<void> OverlayFiles::close(Handle handle) {
  auto found = open_.find(handle);
  // Closing a handle that is not open counts as success. The node and its bytes outlive the
  // handle, so a later open finds what was written.
  if (found == open_.end()) return {};
  if (found->second.hostHandle >= 0) static_cast<void>(below_.close(found->second.hostHandle));
  open_.erase(found);
  return {};
}

// On return node.bytes always has a value, which writeAt, truncate and contents rely on when they
// dereference it. Only the first call copies anything.
void OverlayFiles::holdInMemory(Node& node, OpenFile& file) {
  if (node.bytes) return;
  node.bytes.emplace();
  if (!node.hostContent) return;
  // A host handle already open is reused; otherwise one is opened for the copy alone, and own
  // records that it must be closed here.
  Handle source = file.hostHandle;
  bool own = false;
  if (source < 0) {
    auto opened = below_.open(node.dosName, Access::Read, platform::Sharing::DenyNone, Disposition::OpenExisting);
    if (!opened.ok()) return;  // unreadable: the program cuts it first
    source = opened.value().handle;
    own = true;
  }
  std::uint8_t block[4096];
  for (std::uint32_t offset = 0;;) {
    // A host file of 10000 bytes arrives as 4096, 4096 and 1808, and the read that returns 0 ends
    // the loop, as long as the read bound allows that much.
    auto got = readHost(node, source, offset, block, sizeof block, false);
    if (!got.ok() || got.value() == 0) break;
    node.bytes->insert(node.bytes->end(), block, block + got.value());
    offset += static_cast<std::uint32_t>(got.value());
  }
  if (own) static_cast<void>(below_.close(source));
}

Result<std::size_t> OverlayFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                                         bool respectLocks) {
  OpenFile* file = nullptr;
  Node* node = nodeOf(handle, &file);
  if (node == nullptr) return Cause::GeneralFailure;
  // Held bytes come before the host handle, or a handle opened before a write would go on showing
  // the old content.
  if (node->bytes) {
    const auto& bytes = *node->bytes;
    // Reading at or past the end gives 0 bytes and no error, and keeps the subtraction below from
    // wrapping round.
    if (offset >= bytes.size()) return std::size_t{0};
    const std::size_t got = std::min(count, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, got);
    return got;
  }
  if (file->hostHandle < 0) return Cause::AccessDenied;
  return readHost(*node, file->hostHandle, offset, buffer, count, respectLocks);
}

Result<std::size_t> OverlayFiles::readHost(Node& node, Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                           std::size_t count, bool respectLocks) {
  // The bound counts bytes read from one host file over all its handles, repeated reads included.
  // When it is used up, reads look like the end of the file.
  if (node.hostBytesRead >= kReadBound) return std::size_t{0};
  count = std::min<std::size_t>(count, kReadBound - node.hostBytesRead);
  auto got = below_.readAt(handle, offset, buffer, count, respectLocks);
  if (!got.ok()) return got;
  node.hostBytesRead += static_cast<std::uint32_t>(got.value());
  // Noted once per node: later calls return at the check above and do not come here.
  if (node.hostBytesRead >= kReadBound) bounded_.push_back(node.hostPath);
  return got;
}

// Gives a reference so that callers can take from the room or add to it. The free space is asked
// once for each directory; an empty value means it is unknown, and writes are then not limited.
std::optional<std::int64_t>& OverlayFiles::roomFor(const std::string& hostPath) {
  const std::string directory = hostParentOf(hostPath);
  auto known = room_.find(directory);
  if (known != room_.end()) return known->second;
  auto free = freeBytes(directory);
  return room_[directory] = free ? std::optional<std::int64_t>(static_cast<std::int64_t>(*free)) : std::nullopt;
}

platform::WriteOutcome OverlayFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                             std::size_t count) {
  OpenFile* file = nullptr;
  Node* node = nodeOf(handle, &file);
  if (node == nullptr) return {0, Cause::GeneralFailure};
  holdInMemory(*node, *file);
  auto& held = *node->bytes;
  // A disk that fills takes what fits in the blocks it has left, as the host's would.
  if (auto& room = roomFor(node->hostPath)) {
    // Only growth costs room: a write within the present length leaves end at held.size(), so more
    // is 0.
    const std::size_t end = std::max<std::size_t>(held.size(), offset + count);
    const std::int64_t more = blocksOf(end) - blocksOf(held.size());
    if (more > *room) {
      // With 5000 bytes held, no room left and 4000 bytes to write at 5000, the file owns 8192
      // bytes of blocks, so the limit is 8192 + 0 - 5000 = 3192. That many bytes are stored and
      // reported with DiskFull.
      const std::int64_t limit = blocksOf(held.size()) + *room - static_cast<std::int64_t>(offset);
      const auto fits = static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(count)));
      const std::int64_t before = blocksOf(held.size());
      if (held.size() < offset + fits) held.resize(offset + fits);
      std::copy(bytes, bytes + fits, held.begin() + offset);
      node->written = true;
      *room -= blocksOf(held.size()) - before;
      return {fits, Cause::DiskFull};
    }
    *room -= more;
  }
  // A write that starts past the end fills the gap with zeros.
  if (held.size() < offset + count) held.resize(offset + count);
  std::copy(bytes, bytes + count, held.begin() + offset);
  node->written = true;
  return {count, std::nullopt};
}

Result<void> OverlayFiles::truncate(Handle handle, std::uint32_t length) {
  OpenFile* file = nullptr;
  Node* node = nodeOf(handle, &file);
  if (node == nullptr) return Cause::GeneralFailure;
  // Cut to nothing, the host's bytes need not be read at all.
  if (length == 0 && !node->bytes) node->bytes.emplace();
  // After a cut to nothing this returns at once; for another length the host's content is copied
  // first and then cut.
  holdInMemory(*node, *file);
  node->bytes->resize(length);
  node->written = true;
  return {};
}

Result<std::uint32_t> OverlayFiles::size(Handle handle) {
  OpenFile* file = nullptr;
  Node* node = nodeOf(handle, &file);
  if (node == nullptr) return Cause::GeneralFailure;
  // The held bytes are the current length; the host's handle and then the first facts answer only
  // while nothing is held.
  if (node->bytes) return static_cast<std::uint32_t>(node->bytes->size());
  if (file->hostHandle >= 0) return below_.size(file->hostHandle);
  return node->facts.size;
}

Result<void> OverlayFiles::remove(const std::string& path) {
  auto found = nodeFor(path);
  std::optional<Cause> cause;
  if (!found.ok()) {
    cause = found.cause();
  } else if (!found.value()->present) {
    cause = Cause::FileNotFound;
  } else if (found.value()->hostContent && found.value()->facts.removing) {
    cause = found.value()->facts.removing;
  }
  // Journalled before the return below, so refused deletes are listed too.
  journal_.push_back({"delete", path, cause});
  if (cause) return *cause;
  Node& node = *found.value();
  if (auto& room = roomFor(node.hostPath)) *room += blocksOf(node.bytes ? node.bytes->size() : node.facts.size);
  node.present = false;
  node.hostContent = false;
  node.bytes.reset();
  // Marks that the host's own entry is gone, which lifts the rules for links and unreachable names
  // from a later create.
  node.replaced = node.facts.exists;
  return {};
}

Result<std::vector<std::string>> OverlayFiles::findFiles(const std::string& directory, const std::string& pattern) {
  auto listed = below_.findFiles(directory, pattern);
  journal_.push_back({"search", directory + (directory.size() == 3 ? "" : "\\") + pattern,
                      listed.ok() ? std::nullopt : std::optional<Cause>(listed.cause())});
  if (!listed.ok()) return listed.cause();
  const std::string prefix = directory.size() == 3 ? directory : directory + "\\";
  std::vector<std::string> names;
  for (const auto& name : listed.value()) {
    auto facts = below_.describe(prefix + name);
    if (facts.ok()) {
      auto node = nodes_.find(facts.value().hostPath);
      // Names the run has deleted are left out; a name that cannot be described stays in the list.
      if (node != nodes_.end() && !node->second.present) continue;
    }
    names.push_back(name);
  }
  auto where = below_.describe(directory);
  if (!where.ok()) return names;
  // Adds files the run created. Names the host already had are passed over, since the listing
  // above gave them, even when they were deleted and made again.
  for (const auto& [key, node] : nodes_) {
    if (node.present && !node.facts.exists && hostParentOf(key) == where.value().hostPath &&
        platform::matchesPattern(node.component, pattern)) {
      names.push_back(node.component);
    }
  }
  return names;
}

Result<platform::FileFacts> OverlayFiles::describe(const std::string& path) {
  auto facts = below_.describe(path);
  if (!facts.ok()) return facts;
  auto node = nodes_.find(facts.value().hostPath);
  // Looking up a file makes no node, so a description alone leaves no trace in changes().
  if (node == nodes_.end()) return facts;
  platform::FileFacts adjusted = facts.value();
  adjusted.exists = node->second.present;
  // A file made here is plain and writable, whatever the host said of the name before.
  if (node->second.present && !node->second.hostContent) {
    adjusted.regular = true;
    adjusted.readOnly = false;
    adjusted.opening.reset();
    adjusted.removing.reset();
  }
  if (node->second.bytes) adjusted.size = static_cast<std::uint32_t>(node->second.bytes->size());
  return adjusted;
}

std::vector<OverlayFiles::Change> OverlayFiles::changes() const {
  std::vector<const Node*> touched;
  for (const auto& [key, node] : nodes_) touched.push_back(&node);
  std::sort(touched.begin(), touched.end(), [](const Node* a, const Node* b) { return a->order < b->order; });
  std::vector<Change> result;
  for (const Node* node : touched) {
    const auto held = node->bytes ? static_cast<std::uint32_t>(node->bytes->size()) : node->facts.size;
    // The host's first state is set against the present one. A host file deleted and made again
    // counts as written, and a file both created and deleted by the run matches no case and is not
    // listed.
    if (node->facts.exists && !node->present) {
      result.push_back({ChangeKind::Deleted, node->dosName, node->hostPath, node->facts.size});
    } else if (node->facts.exists && node->present && (node->written || !node->hostContent)) {
      result.push_back({ChangeKind::Written, node->dosName, node->hostPath, held, node->replaced});
    } else if (!node->facts.exists && node->present) {
      result.push_back({ChangeKind::Created, node->dosName, node->hostPath, held});
    }
  }
  return result;
}

std::optional<std::string> OverlayFiles::contents(const std::string& hostPath) {
  auto found = nodes_.find(hostPath);
  // Answers only for host paths the run has opened or tried to delete, and not for files now gone.
  if (found == nodes_.end() || !found->second.present) return std::nullopt;
  Node& node = found->second;
  // An open file without a host handle makes holdInMemory open one for itself. The copy does not
  // set written, so asking for the contents adds no change.
  OpenFile none{node.hostPath, -1};
  holdInMemory(node, none);
  return std::string(node.bytes->begin(), node.bytes->end());
}

}  // namespace tiercopy::check
