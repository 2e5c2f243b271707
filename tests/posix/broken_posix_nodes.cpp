// The broken nodes only a POSIX host can make: pipes where files belong,
// links that loop or lead out of the node, drive variables naming host
// directories, and a users file whose name ends in blanks.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "check/broken_nodes.hpp"
#include "posix/other_process.hpp"
#include "support/example_node.hpp"

namespace tiercopy::testing {

namespace {

constexpr int kNobody = 65534;

void pipe(const NodeDir& dir, const std::string& name) {
  ::unlink(dir.file(name).c_str());
  ::mkfifo(dir.file(name).c_str(), 0644);
}

// Every entry of the node given to a user, as an installation made for that user is.
void giveTo(const NodeDir& dir, int id) {
  const auto uid = static_cast<uid_t>(id);
  ::chown(dir.path().c_str(), uid, uid);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    ::lchown(entry.path().c_str(), uid, uid);
  }
}

void link(const NodeDir& dir, const std::string& name, const std::string& target) {
  ::unlink(dir.file(name).c_str());
  ::symlink(target.c_str(), dir.file(name).c_str());
}

}  // namespace

std::string hostPathOf(const NodeDir& dir, const std::string& name) { return dir.file(name); }

bool canMake(const BrokenNode& node) { return node.user.empty() || ::geteuid() == 0; }

int runCommand(const std::string& directory, const std::string& command) {
  return std::system(("cd '" + directory + "' && " + command).c_str());
}

std::vector<BrokenNode> hostBrokenNodes() {
  return {
      // Windows handles a name that ends in blanks in its own way.
      {"table-is-a-pipe", [](const NodeDir& d) { pipe(d, "TIERCOPY.CFG"); }, "TIERCOPY.CFG", 57},
      {"template-is-a-pipe", [](const NodeDir& d) { pipe(d, "SEC/MEMBER.TXT"); }, "TIERCOPY.CFG line 3", 75},
      {"security-file-is-a-pipe", [](const NodeDir& d) { pipe(d, "SEC/20"); }, "SEC\\20", 75},
      {"previous-record-is-a-pipe", [](const NodeDir& d) { pipe(d, "OLDFILE.$$$"); }, "OLDFILE.$$$", 57},
      {"host-config-link-loops", [](const NodeDir& d) { link(d, "PCBOARD.DAT", "PCBOARD.DAT"); }, "PCBOARD.DAT", 76},
      {"template-link-loops", [](const NodeDir& d) { link(d, "SEC/MEMBER.TXT", "MEMBER.TXT"); },
       "TIERCOPY.CFG line 3", 76},
      {"security-file-link-loops", [](const NodeDir& d) { link(d, "SEC/20", "20"); }, "SEC\\20", 75},
      {"template-links-out-of-the-node",
       [](const NodeDir& d) {
         moveNodeInto(d, "NODE1");
         putFile(d, "ELSEWHERE/MEMBER.TXT", exampleTemplate("MEMBER.TXT"));
         link(d, "NODE1/SEC/MEMBER.TXT", d.file("ELSEWHERE/MEMBER.TXT"));
       },
       "the template MEMBER.TXT", 0, {}, "NODE1"},
      // Windows passes over the case of a folder's letters.
      BrokenNode{"drive-named-in-the-wrong-case", [](const NodeDir& d) { moveNodeInto(d, "Drive/NODE"); },
                 "TIERCOPY_DRIVE_C", 68, {{"TIERCOPY_DRIVE_C", "@/drive"}}, "Drive/NODE"}
          .because("its letters differ in case")
          .mendedByVariable([](const NodeDir& d) { return "set TIERCOPY_DRIVE_C=" + d.file("Drive"); },
                            {{"TIERCOPY_DRIVE_C", "@/Drive"}}),
      BrokenNode{"template-links-off-the-drive",
                 [](const NodeDir& d) {
                   moveNodeInto(d, "NODE1");
                   putFile(d, "ELSEWHERE/MEMBER.TXT", exampleTemplate("MEMBER.TXT"));
                   link(d, "NODE1/SEC/MEMBER.TXT", d.file("ELSEWHERE/MEMBER.TXT"));
                 },
                 "TIERCOPY.CFG line 3", 75, {{"TIERCOPY_DRIVE_C", "@/NODE1"}}, "NODE1"}
          .because("which lies on none of the program's drives")
          .mendedBy([](const NodeDir& d) {
            return "cp --remove-destination " + d.file("ELSEWHERE/MEMBER.TXT") + " " + d.file("NODE1/SEC/MEMBER.TXT");
          }),
      // Files a run writes, left to root by a copy made as root, while another user runs the node.
      BrokenNode{"table-owned-by-another-user",
                 [](const NodeDir& d) {
                   giveTo(d, kNobody);
                   ::chown(d.file("TIERCOPY.CFG").c_str(), 0, 0);
                 },
                 "TIERCOPY.CFG", 75}
          .runBy("nobody", kNobody)
          .because("it belongs to root:root with mode 0644, which nobody may not write")
          .mendedBy([](const NodeDir& d) { return "chown nobody " + d.file("TIERCOPY.CFG"); }),
      // Another node, or a backup, holds a lock on the caller's record.
      BrokenNode{"caller-record-locked", [](const NodeDir&) {}, "users file USERS", 70}
          .heldBy([](const NodeDir& d) -> std::shared_ptr<void> {
            return std::make_shared<LockHolder>(d.file("USERS"), 400, 400, true);
          })
          .because("another program holds a lock on the caller's record")
          .mendedByClosingTheHolder([](const NodeDir& d) { return "close the program that holds " + d.file("USERS"); }),
      {"drive-variable-names-no-directory",
       [](const NodeDir&) {},
       "TIERCOPY_DRIVE_D",
       0,
       {{"TIERCOPY_DRIVE_C", "/"}, {"TIERCOPY_DRIVE_D", "/nonexistent/tiercopy"}}},
  };
}

}  // namespace tiercopy::testing
