// The fake host's paths: parents, names and the tree's lookup.
#include "bridge/host/fake/fake_host.hpp"

namespace tiercopy::bridge::fake {

// Serves all five host services from one object and keeps paths as plain "/a/b" strings, the keys
// of tree_. The root has no key of its own, so find answers it from a fixed entry.
FakeHost::FakeHost() : host_{*this, *this, *this, *this, *this} {}
FakeHost::~FakeHost() = default;

std::string FakeHost::parentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FakeHost::nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

const FakeHost::Entry* FakeHost::find(const std::string& path) const {
  static const Entry root{Kind::Directory, nullptr, {}, true, false};
  if (path == "/") return &root;
  auto found = tree_.find(path);
  return found == tree_.end() ? nullptr : &found->second;
}

// The separator check keeps "/a/bc" from counting as below "/a/b". A path is not below itself.
bool FakeHost::below(const std::string& path, const std::string& directory) {
  return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
         (directory == "/" || path[directory.size()] == '/');
}

}  // namespace tiercopy::bridge::fake
