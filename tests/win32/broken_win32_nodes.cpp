// The broken nodes only Windows makes, and how a sysop types a fix there.
#include <cstdlib>

#include "check/broken_nodes.hpp"
#include "support/example_node.hpp"
#include "win32/other_process.hpp"

namespace tiercopy::testing {

std::string hostPathOf(const NodeDir& dir, const std::string& name) {
  std::string path = dir.file(name);
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

int runCommand(const std::string& directory, const std::string& command) {
  return std::system(("cd /d \"" + directory + "\" && " + command).c_str());
}

bool canMake(const BrokenNode& node) { return node.user.empty(); }

namespace {

// A second process that holds a file of the node open, as started.
std::function<std::shared_ptr<void>(const NodeDir&)> holding(const std::string& name,
                                                             Holder (*start)(const std::string&)) {
  return [name, start](const NodeDir& d) -> std::shared_ptr<void> {
    return std::make_shared<Holder>(start(d.file(name)));
  };
}

std::string closeTheHolder(const NodeDir& d, const std::string& name) {
  return "close the program that holds " + hostPathOf(d, name) + " open";
}

}  // namespace

std::vector<BrokenNode> hostBrokenNodes() {
  return {
      // Files another program holds open: the run meets what it does not share.
      BrokenNode{"table-held-open-alone", [](const NodeDir&) {}, "TIERCOPY.CFG", 70}
          .heldBy(holding("TIERCOPY.CFG", Holder::openAlone))
          .because("another program holds it open")
          .mendedByClosingTheHolder([](const NodeDir& d) { return closeTheHolder(d, "TIERCOPY.CFG"); }),
      BrokenNode{"table-held-open-against-writing", [](const NodeDir&) {}, "TIERCOPY.CFG", 70}
          .heldBy(holding("TIERCOPY.CFG", Holder::openAgainstWriting))
          .because("another program holds it open")
          .mendedByClosingTheHolder([](const NodeDir& d) { return closeTheHolder(d, "TIERCOPY.CFG"); }),
      BrokenNode{"previous-security-file-held-open",
                 [](const NodeDir& d) {
                   d.write("SEC/20", "the last caller's\r\n");
                   d.write("OLDFILE.$$$", "SEC\\20\r\n");
                 },
                 "OLDFILE.$$$ line 1", 75}
          .heldBy(holding("SEC/20", Holder::openAgainstDeleting))
          .because("another program holds it open")
          .mendedByClosingTheHolder([](const NodeDir& d) { return closeTheHolder(d, "SEC/20"); }),
      // Another node, or a backup, holds a lock on the caller's record.
      BrokenNode{"caller-record-locked", [](const NodeDir&) {}, "users file USERS", 70}
          .heldBy([](const NodeDir& d) -> std::shared_ptr<void> {
            return std::make_shared<Holder>(Holder::lock(d.file("USERS"), 400, 400, true));
          })
          .because("another program holds a lock on the caller's record")
          .mendedByClosingTheHolder([](const NodeDir& d) { return "close the program that holds " + hostPathOf(d, "USERS"); }),
      // A folder named in another case is the same folder: the node shares with NODE2 alone.
      nodesSharingASecurityDirectory("security-directory-shared-named-in-another-case", "node1"),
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
