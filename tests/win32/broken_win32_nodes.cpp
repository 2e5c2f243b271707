// The broken nodes only Windows makes, and how a sysop types a fix there.
#include <cstdlib>

#include "check/broken_nodes.hpp"
#include "support/example_node.hpp"

namespace tiercopy::testing {

std::string hostPathOf(const NodeDir& dir, const std::string& name) {
  std::string path = dir.file(name);
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

int runCommand(const std::string& directory, const std::string& command) {
  return std::system(("cd /d \"" + directory + "\" && " + command).c_str());
}

std::vector<BrokenNode> hostBrokenNodes() {
  return {
      // A DOS delete passes hidden and system files by.
      BrokenNode{"previous-security-file-hidden",
                 [](const NodeDir& d) {
                   d.write("SEC/20", "the last caller's\r\n");
                   d.write("OLDFILE.$$$", "SEC\\20\r\n");
                   runCommand(d.path(), "attrib +h " + hostPathOf(d, "SEC/20"));
                 },
                 "OLDFILE.$$$ line 1", 53}
          .because("hidden or a system file")
          .mendedBy([](const NodeDir& d) { return "attrib -h " + hostPathOf(d, "SEC/20"); }),
      BrokenNode{"previous-security-file-a-system-file",
                 [](const NodeDir& d) {
                   d.write("SEC/20", "the last caller's\r\n");
                   d.write("OLDFILE.$$$", "SEC\\20\r\n");
                   runCommand(d.path(), "attrib +s " + hostPathOf(d, "SEC/20"));
                 },
                 "OLDFILE.$$$ line 1", 53}
          .because("hidden or a system file")
          .mendedBy([](const NodeDir& d) { return "attrib -s " + hostPathOf(d, "SEC/20"); }),
  };
}

}  // namespace tiercopy::testing
