// The check changes nothing: over every fixture node, in every mode, no
// byte, no mode and no modification time changes, and no file appears.
#include <gtest/gtest.h>

#include "check/broken_nodes.hpp"
#include "check/check_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

void expectNothingChanges(const NodeDir& dir, const std::string& node, const std::map<std::string, std::string>& env) {
  Snapshot before = snapshot(dir.path());
  ASSERT_FALSE(before.empty());
  const std::vector<std::vector<std::string>> modes{{},        {"--json"},           {"--level", "20"},
                                                    {"--dos"}, {"--user", "nobody"}, {"--help"}};
  for (const auto& arguments : modes) {
    CheckRun run = runCheck(node, arguments, env);
    EXPECT_NE(run.status, 2) << run.output << run.errors;
    EXPECT_EQ(snapshot(dir.path()), before) << "changed by tiercopy-check with " << arguments.size() << " arguments";
  }
  // Nor from outside, naming the node.
  NodeDir elsewhere;
  runCheck(elsewhere.path(), {node}, env);
  EXPECT_EQ(snapshot(dir.path()), before);
  EXPECT_TRUE(snapshot(elsewhere.path()).empty());
}

class CheckChangesNothingOn : public ::testing::TestWithParam<BrokenNode> {};

TEST_P(CheckChangesNothingOn, TheBrokenNode) {
  const BrokenNode& node = GetParam();
  if (!canMake(node)) GTEST_SKIP() << "a node run by another user needs root";
  NodeDir dir;
  const auto held = buildBrokenNode(dir, node);
  expectNothingChanges(dir, nodePath(dir, node), nodeEnvironment(&node, &dir));
}

std::string caseName(const ::testing::TestParamInfo<BrokenNode>& info) { return testNameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Sysop, CheckChangesNothingOn, ::testing::ValuesIn(brokenNodes()), caseName);

TEST(CheckChangesNothing, OnTheExampleNodeAndOnAnEmptyDirectory) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  expectNothingChanges(dir, dir.path(), nodeEnvironment());

  // Where a run would create TIERCOPY.CFG, OLDFILE.$$$ and PCBOARD.SYS, the
  // check says so and creates none of them.
  NodeDir empty;
  empty.write("KEEP", "");
  Snapshot before = snapshot(empty.path());
  CheckRun run = runCheck(empty.path(), {"--json"}, nodeEnvironment());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(snapshot(empty.path()), before);
  EXPECT_EQ(jsonList(jsonRun(run.output), "creates"),
            (std::vector<std::string>{empty.file("OLDFILE.$$$"), empty.file("TIERCOPY.CFG")}));
}

}  // namespace
