// The broken nodes only Windows makes, and how a sysop types a fix there.
#include <cstdlib>

#include "check/broken_nodes.hpp"

namespace tiercopy::testing {

std::string hostPathOf(const NodeDir& dir, const std::string& name) {
  std::string path = dir.file(name);
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

int runCommand(const std::string& directory, const std::string& command) {
  return std::system(("cd /d \"" + directory + "\" && " + command).c_str());
}

std::vector<BrokenNode> hostBrokenNodes() { return {}; }

}  // namespace tiercopy::testing
