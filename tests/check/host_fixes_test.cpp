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

// A file another program holds open alone is told as such, and predicted as the run meets it.
TEST(CheckFixes, AFileHeldOpenByAnotherProgramIsNamed) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  Holder held = Holder::openAlone(dir.file("TIERCOPY.CFG"));
  CheckRun check = runCheck(dir.path(), {"--json"}, nodeEnvironment());
  const auto first = firstProblem(check.output);
  ASSERT_TRUE(first) << check.output;
  EXPECT_EQ(first->where, "TIERCOPY.CFG");
  EXPECT_NE(first->what.find("another program holds it open"), std::string::npos) << first->what;
  EXPECT_EQ(jsonNumber(jsonRun(check.output), "error"), "70");
}
#endif
