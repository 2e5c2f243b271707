// The fake host's tree as a test makes it and looks at it.
#include "bridge/host/fake/fake_host.hpp"

namespace tiercopy::bridge::fake {

// Keeps the tree flat: a directory's contents are found by comparing paths, not through links
// between entries. put and drop together keep each inode's count of names right, which facts and
// unplain rely on to notice hard links. Replacing an entry through put therefore first takes a
// name off the old inode. Setting up the tree also tells the watches, so a test can change files
// while the bridge serves.
void FakeHost::put(const std::string& path, Entry entry) {
  drop(path);
  if (entry.inode) ++entry.inode->names;
  tree_[path] = std::move(entry);
  changed(path);
}

void FakeHost::drop(const std::string& path) {
  auto found = tree_.find(path);
  if (found == tree_.end()) return;
  if (found->second.inode) --found->second.inode->names;
  tree_.erase(found);
}

void FakeHost::makeDirectory(const std::string& path) {
  if (path == "/" || find(path) != nullptr) return;
  // The recursion stops at the root or at the first path that exists. With only "/a" there,
  // "/a/b/c" makes "/a/b" and then itself.
  makeDirectory(parentOf(path));
  put(path, Entry{Kind::Directory, nullptr, {}, true, false});
}

void FakeHost::writeFile(const std::string& path, const std::string& bytes) {
  makeDirectory(parentOf(path));
  const Entry* existing = find(path);
  if (existing != nullptr && existing->kind == Kind::File) {
    // Written in place, so hard links, open captures and locks go on sharing the same inode.
    existing->inode->bytes = bytes;
    changed(path);  // a close after writing
    return;
  }
  put(path, Entry{Kind::File, std::make_shared<Inode>(Inode{bytes, 0, 0, 0}), {}, true, false});
}

void FakeHost::makeLink(const std::string& path, const std::string& target) {
  makeDirectory(parentOf(path));
  put(path, Entry{Kind::Link, nullptr, target, true, false});
}

// The copied entry shares the inode, so both paths show the same bytes and put raises a single
// name to 2. `existing` must be in the tree, else at() throws.
void FakeHost::makeHardLink(const std::string& path, const std::string& existing) {
  Entry entry = tree_.at(existing);
  put(path, entry);
}

void FakeHost::makeFifo(const std::string& path) {
  makeDirectory(parentOf(path));
  put(path, Entry{Kind::Fifo, nullptr, {}, true, false});
}

void FakeHost::makeUnreadable(const std::string& path) { tree_.at(path).readable = false; }
void FakeHost::makeExecutable(const std::string& path) { tree_.at(path).executable = true; }

void FakeHost::erase(const std::string& path) {
  // Collected first, because dropping entries inside the loop would invalidate its iterator.
  std::vector<std::string> gone;
  for (const auto& [at, entry] : tree_) {
    if (at == path || below(at, path)) gone.push_back(at);
  }
  for (const auto& at : gone) changed(at);
  lost(path, true);
  for (const auto& at : gone) drop(at);
}

void FakeHost::move(const std::string& from, const std::string& to) {
  lost(from, false);
  std::map<std::string, Entry> moved;
  for (auto entry = tree_.begin(); entry != tree_.end();) {
    if (entry->first == from || below(entry->first, from)) {
      // Moving "/a" to "/b" turns "/a/x" into "/b" + "/x". The results are gathered apart so that
      // the loop cannot meet a new key again. The inodes keep their counts, as each name is
      // replaced by one other.
      moved[to + entry->first.substr(from.size())] = std::move(entry->second);
      entry = tree_.erase(entry);
    } else {
      ++entry;
    }
  }
  for (auto& [path, entry] : moved) tree_[path] = std::move(entry);
  changed(to);
}

bool FakeHost::exists(const std::string& path) const { return find(path) != nullptr; }

std::optional<std::string> FakeHost::content(const std::string& path) const {
  const Entry* entry = find(path);
  if (entry == nullptr || entry->kind != Kind::File) return std::nullopt;
  return entry->inode->bytes;
}

// Gives direct children only, in sorted order: "/a/b/c" has the parent "/a/b" and is not listed
// for "/a". A missing directory gives an empty list, which is why list checks the entry first.
std::vector<std::string> FakeHost::namesIn(const std::string& directory) const {
  std::vector<std::string> names;
  for (const auto& [path, entry] : tree_) {
    if (parentOf(path) == directory && path != directory) names.push_back(nameOf(path));
  }
  return names;
}

// The readable and executable marks are left out, so a change in those alone does not show.
std::map<std::string, std::string> FakeHost::snapshot() const {
  std::map<std::string, std::string> all;
  for (const auto& [path, entry] : tree_) {
    all[path] = entry.kind == Kind::File ? "file " + entry.inode->bytes
                : entry.kind == Kind::Link ? "link " + entry.target
                                           : entry.kind == Kind::Fifo ? "fifo" : "directory";
  }
  return all;
}

}  // namespace tiercopy::bridge::fake
