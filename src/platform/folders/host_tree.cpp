/*
 * Collects the full paths of a folder's entries by handing a visitor to HostTree::list, which
 * calls it back for each entry.
 */
#include "platform/folders/host_tree.hpp"

#include <utility>

namespace tiercopy::platform {

namespace {

class PathCollector final : public EntryVisitor {
 public:
  PathCollector(HostTree& tree, const std::string& directory) : tree_(tree), directory_(directory) {}
  void entry(std::string_view name, std::string_view, EntryKind) override {
    paths.push_back(tree_.join(directory_, name));
  }
  std::vector<std::string> paths;

 private:
  HostTree& tree_;
  const std::string& directory_;
};

}  // namespace

Result<std::vector<std::string>> entryPaths(HostTree& tree, const std::string& directory) {
  PathCollector collect(tree, directory);
  auto listed = tree.list(directory, collect);
  if (!listed.ok()) return listed.cause();
  // The list is a member of collect, so it would be copied on return without the explicit move.
  return std::move(collect.paths);
}

}  // namespace tiercopy::platform
