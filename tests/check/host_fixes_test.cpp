// The fixes the real tiercopy-check gives in the host's own terms.
#include <gtest/gtest.h>

#include <string>

#include "check/broken_nodes.hpp"
#include "check/check_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

// A read-only file is made writable the host's own way: the mode where files
// have one, the attribute on Windows.
TEST(CheckFixes, AReadOnlyFileIsMadeWritableTheHostsWay) {
#ifdef _WIN32
  const std::string fix = "attrib -r ";
#else
  const std::string fix = "chmod u+w ";
#endif
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.makeReadOnly("TIERCOPY.CFG");
  CheckRun run = runCheck(dir.path(), {}, nodeEnvironment());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(fix), std::string::npos) << run.output;
}

#ifdef _WIN32
#include "win32/other_process.hpp"

// The check tries the opens and the delete a run would make of a file
// another program holds, and closes each at once: no byte, attribute or time
// of any file changes, and every file is still there.
TEST(CheckFixes, TryingWhatAHolderSharesChangesNothing) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("SEC/20", "the last caller's\r\n");
  dir.write("OLDFILE.$$$", "SEC\\20\r\n");
  ageFiles(dir.path());
  const Snapshot before = snapshot(dir.path());
  {
    Holder table = Holder::openAgainstWriting(dir.file("TIERCOPY.CFG"));
    Holder previous = Holder::openAgainstDeleting(dir.file("SEC/20"));
    CheckRun check = runCheck(dir.path(), {"--json"}, nodeEnvironment());
    EXPECT_EQ(check.status, 1) << check.output;
  }
  EXPECT_EQ(snapshot(dir.path()), before);
}

// A node folder named in another case is the same folder on Windows: it
// shares its security directory with no one.
TEST(CheckFixes, ANodeFolderInAnotherCaseIsTheSameFolder) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  moveNodeInto(dir, "NODE2");
  putFile(dir, "NODE1/PCBOARD.DAT", *dir.read("NODE2/PCBOARD.DAT"));
  dir.mkdir("NODE1/SEC");
  CheckRun run = runCheck(dir.file("node2"), {}, nodeEnvironment());
  EXPECT_EQ(run.status, 0) << run.output;
}
#endif
