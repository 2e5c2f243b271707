// The fake host's files as the bridge sees them.
#include "bridge/host/fake/fake_host.hpp"

#include "bridge/host/slash_paths.hpp"

namespace tiercopy::bridge::fake {

// Answers the bridge's file calls from tree_ and words refusals as a Unix system would. A capture
// handle counts as a holder of the file's inode until it is closed, and a run started on it counts
// as one more, which is how openEarlierCapture knows a file is busy. Captures and locks point at
// the inode, not at the path, so they go on working after the name is deleted or renamed. Changes
// of names are also told to the watches, through changed and lost.
std::optional<std::vector<std::string>> FakeHost::list(const std::string& directory) {
  const Entry* entry = find(directory);
  if (entry == nullptr || entry->kind != Kind::Directory) return std::nullopt;
  return namesIn(directory);
}

bool FakeHost::isDirectory(const std::string& path) {
  const Entry* entry = find(path);
  // Eight hops at most, so two links that point at each other end as "not a directory" instead of
  // looping for ever. Each target is looked up as a key of the tree.
  for (int hops = 0; entry != nullptr && entry->kind == Kind::Link && hops < 8; ++hops) entry = find(entry->target);
  return entry != nullptr && entry->kind == Kind::Directory;
}

bool FakeHost::isExecutable(const std::string& path) {
  const Entry* entry = find(path);
  return entry != nullptr && entry->kind == Kind::File && entry->executable;
}

HostResult<> FakeHost::rename(const std::string& from, const std::string& to) {
  const Entry* source = find(from);
  if (source == nullptr) return kNoEntry;
  if (from == to) return {};
  const Entry* target = find(to);
  if (target != nullptr && target->kind == Kind::Directory) {
    if (source->kind != Kind::Directory) return std::string("Is a directory");
    if (!namesIn(to).empty()) return std::string("Directory not empty");
  }
  if (target != nullptr && target->kind != Kind::Directory && source->kind == Kind::Directory) {
    return std::string("Not a directory");
  }
  if (source->kind == Kind::Directory) {
    drop(to);
    move(from, to);
    return {};
  }
  Entry entry = *source;
  changed(from);
  drop(from);
  put(to, entry);
  return {};
}

HostResult<> FakeHost::remove(const std::string& path) {
  const Entry* entry = find(path);
  if (entry == nullptr) return kNoEntry;
  if (entry->kind == Kind::Directory) {
    if (!namesIn(path).empty()) return std::string("Directory not empty");
    lost(path, true);
  }
  changed(path);
  drop(path);
  return {};
}

std::optional<std::string> FakeHost::readStart(const std::string& path, std::size_t limit) {
  const Entry* entry = find(path);
  for (int hops = 0; entry != nullptr && entry->kind == Kind::Link && hops < 8; ++hops) entry = find(entry->target);
  if (entry == nullptr || entry->kind != Kind::File || !entry->readable) return std::nullopt;
  // A limit past the end gives the whole file, and an empty file gives an empty string, not
  // nothing.
  return entry->inode->bytes.substr(0, limit);
}

EntryFacts FakeHost::facts(const std::string& path) {
  EntryFacts facts;
  const Entry* entry = find(path);
  if (entry == nullptr) return facts;
  switch (entry->kind) {
    case Kind::File:
      facts.kind = EntryFacts::Kind::File;
      // A file and one hard link to it make 2 names on the shared inode, so both paths report
      // other names.
      facts.otherNames = entry->inode->names > 1;
      facts.readable = entry->readable;
      break;
    case Kind::Directory:
      facts.kind = EntryFacts::Kind::Directory;
      break;
    case Kind::Link:
      facts.kind = EntryFacts::Kind::Link;
      break;
    case Kind::Fifo:
      facts.kind = EntryFacts::Kind::Special;
      break;
  }
  return facts;
}

// The refusals of an open that follows no link and wants a file of one name.
HostResult<> FakeHost::unplain(const Entry* entry) const {
  if (entry->kind == Kind::Link) return std::string("Too many levels of symbolic links");
  if (entry->kind != Kind::File || entry->inode->names > 1) return std::string("not a plain file");
  if (!entry->readable) return std::string("Permission denied");
  return {};
}

// Shared by createFile, createCapture and lockNode. Held means here only that the file was made:
// no holder is counted and the handle is still -1, so a caller that wants it open adds both.
CaptureOpen FakeHost::newFile(const std::string& path, const std::string& bytes) {
  CaptureOpen result;
  if (find(path) != nullptr) {
    result.problem = "File exists";
    return result;
  }
  const Entry* directory = find(parentOf(path));
  if (directory == nullptr || directory->kind != Kind::Directory) {
    result.problem = kNoEntry;
    return result;
  }
  // The count of names starts at 0 because put adds the first one.
  put(path, Entry{Kind::File, std::make_shared<Inode>(Inode{bytes, 0, 0, 0}), {}, true, false});
  result.state = CaptureOpen::State::Held;
  return result;
}

HostResult<> FakeHost::createFile(const std::string& path, std::string_view bytes) {
  CaptureOpen made = newFile(path, std::string(bytes));
  if (made.state != CaptureOpen::State::Held) return made.problem;
  return {};
}

CaptureOpen FakeHost::createCapture(const std::string& path) {
  CaptureOpen result = newFile(path, {});
  if (result.state != CaptureOpen::State::Held) return result;
  const Entry* entry = find(path);
  ++entry->inode->holders;
  result.handle = nextCapture_++;
  captures_[result.handle] = Capture{entry->inode, path, bridge_};
  return result;
}

CaptureOpen FakeHost::openEarlierCapture(const std::string& path) {
  CaptureOpen result;
  const Entry* entry = find(path);
  if (entry == nullptr) {
    result.problem = kNoEntry;
    return result;
  }
  if (auto checked = unplain(entry); !checked.ok()) {
    result.problem = checked.error();
    return result;
  }
  if (entry->inode->holders > 0) {
    result.state = CaptureOpen::State::Busy;
    return result;
  }
  ++entry->inode->holders;
  result.state = CaptureOpen::State::Held;
  result.handle = nextCapture_++;
  captures_[result.handle] = Capture{entry->inode, path, bridge_};
  return result;
}

NodeLock FakeHost::lockNode(const std::string& path) {
  NodeLock result;
  if (find(path) == nullptr) {
    CaptureOpen made = newFile(path, {});
    if (made.state != CaptureOpen::State::Held) {
      result.problem = made.problem;
      return result;
    }
  }
  const Entry* entry = find(path);
  if (auto checked = unplain(entry); !checked.ok()) {
    result.problem = checked.error();
    return result;
  }
  Inode& inode = *entry->inode;
  if (inode.lockedBy != 0) {
    result.state = NodeLock::State::Others;
    result.holder = inode.bytes;
    return result;
  }
  inode.lockedBy = bridge_;
  inode.bytes = std::to_string(1000 + bridge_) + "\n";
  result.state = NodeLock::State::Ours;
  result.handle = nextCapture_++;
  locks_[result.handle] = entry->inode;
  return result;
}

void FakeHost::unlockNode(LockHandle handle) {
  auto found = locks_.find(handle);
  if (found == locks_.end()) return;
  found->second->lockedBy = 0;
  // A Lost that was held back while this lock was open is reported now and its watch ends. Those
  // waiting for other locks stay.
  std::erase_if(pendingLost_, [&](const auto& pending) {
    if (pending.second != found->second) return false;
    queue_.push_back(Happening{Happening::Kind::Lost, pending.first, {}, -1, {}});
    watches_.erase(pending.first);
    return true;
  });
  // Erased last, since the lambda above still compares with found->second.
  locks_.erase(found);
}

void FakeHost::holdLock(const std::string& path, int process) {
  writeFile(path, std::to_string(process) + "\n");
  // The minus sign keeps another process apart from the bridges, which count up from 1. `process`
  // must not be 0, which would mean unlocked. No handle goes into locks_, so a crash of the bridge
  // does not free it.
  tree_.at(path).inode->lockedBy = -process;
}

bool FakeHost::locked(const std::string& path) const {
  const Entry* entry = find(path);
  return entry != nullptr && entry->inode && entry->inode->lockedBy == bridge_;
}

bool FakeHost::within(const std::string& path, const std::string& folder) {
  return path == folder || below(path, folder);
}

HostResult<> FakeHost::appendCapture(CaptureHandle handle, std::string_view bytes) {
  captures_.at(handle).inode->bytes += bytes;
  return {};
}

std::string FakeHost::readCapture(CaptureHandle handle, std::size_t limit) {
  return captures_.at(handle).inode->bytes.substr(0, limit);
}

void FakeHost::closeCapture(CaptureHandle handle) {
  auto found = captures_.find(handle);
  if (found == captures_.end()) return;
  --found->second.inode->holders;
  const Entry* entry = find(found->second.path);
  // The name may have been deleted or given to another file meanwhile, so a change is reported
  // only while the path still leads to this inode.
  if (entry != nullptr && entry->inode == found->second.inode) changed(found->second.path);
  captures_.erase(found);
}

std::string FakeHost::join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string FakeHost::absolute(const std::string& path, const std::string& base) {
  if (!path.empty() && path.front() == '/') return cleanSlashPath(path);
  // "a" without a base becomes "/work/a" before it is cleaned.
  return cleanSlashPath((base.empty() ? std::string("/work") : base) + "/" + path);
}

std::string FakeHost::directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  // parentOf would answer "/" for a bare name, so that case is caught here: "a" gives "." and "/a"
  // gives "/".
  if (slash == std::string::npos) return ".";
  return parentOf(path);
}

}  // namespace tiercopy::bridge::fake
