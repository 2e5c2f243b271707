/*
 * Climbs from a missing path to its nearest existing directory, then walks down again, matching
 * each lost part to a directory of the same DOS name whatever its case.
 */
#include "bridge/case_hint.hpp"

#include <vector>

#include "bridge/marker_names.hpp"

namespace tiercopy::bridge {

std::optional<std::string> sameButForCase(NodeFiles& files, const std::string& path) {
  // Up to the deepest part that is there, then down again, whatever the case.
  std::vector<std::string> below;
  std::string at = path;
  while (!files.isDirectory(at)) {
    const std::string parent = files.directoryOf(at);
    // Without this stop, a path that is its own parent would keep the climb going for ever.
    if (parent == at || parent == ".") return std::nullopt;
    std::string name = at.substr(parent.size());
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.erase(0, 1);
    // The deepest part goes in first, hence the reversed walk below: with only /srv there,
    // /srv/DOS/node1 leaves node1, then DOS.
    below.push_back(name);
    at = parent;
  }
  // The path itself is a directory, so there is nothing to suggest.
  if (below.empty()) return std::nullopt;
  for (auto part = below.rbegin(); part != below.rend(); ++part) {
    auto names = files.list(at);
    if (!names) return std::nullopt;
    std::optional<std::string> found;
    for (const auto& name : *names) {
      if (sameDosName(name, *part) && files.isDirectory(files.join(at, name))) found = name;
    }
    if (!found) return std::nullopt;
    at = files.join(at, *found);
  }
  return at;
}

}  // namespace tiercopy::bridge
