// The fake host's watches: every change of a watched directory is told, as inotify tells it.
#include "bridge/host/fake/fake_host.hpp"

namespace tiercopy::bridge::fake {

// Queues one Changed for a watch whose directory is exactly the parent of the path, so a change at
// "/a/b/c" reaches a watch on "/a/b" but not one on "/a".
void FakeHost::changed(const std::string& path) {
  const std::string directory = parentOf(path);
  for (const auto& [id, watched] : watches_) {
    if (watched.directory == directory) {
      queue_.push_back(Happening{Happening::Kind::Changed, id, namelessChanges ? "" : nameOf(path), -1, {}});
    }
  }
}

void FakeHost::lost(const std::string& directory, bool deleted) {
  for (auto watched = watches_.begin(); watched != watches_.end();) {
    const std::string at = watched->second.directory;
    if (at != directory && !below(at, directory)) {
      ++watched;
      continue;
    }
    // When a deleted directory still has a locked file below it, the loss is parked in
    // pendingLost_ with that inode instead of being queued now.
    std::shared_ptr<Inode> held;
    for (const auto& [path, entry] : tree_) {
      if (deleted && below(path, at) && entry.inode && entry.inode->lockedBy > 0) held = entry.inode;
    }
    if (held) {
      pendingLost_.emplace_back(watched->first, held);
      watched->second.directory.clear();  // reports nothing more
      ++watched;
    } else {
      queue_.push_back(Happening{Happening::Kind::Lost, watched->first, {}, -1, {}});
      // Erasing yields the next element, so this branch must not advance the iterator itself.
      watched = watches_.erase(watched);
    }
  }
}

HostResult<int> FakeHost::watch(const std::string& directory) {
  const Entry* entry = find(directory);
  if (entry == nullptr || entry->kind != Kind::Directory) return std::string(kNoEntry);
  for (auto& [id, watched] : watches_) {
    if (watched.directory == directory) {
      ++watched.uses;
      return id;
    }
  }
  watches_[nextWatch_] = Watch{directory, 1};
  return nextWatch_++;
}

void FakeHost::unwatch(int watch) {
  auto found = watches_.find(watch);
  if (found != watches_.end() && --found->second.uses == 0) watches_.erase(found);
}

}  // namespace tiercopy::bridge::fake
