// What the check says a run would do is what the real program then does:
// the error number it ends with and the files it deletes, creates and
// writes, on each broken node and on the example node.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "check/broken_nodes.hpp"
#include "check/check_run.hpp"
#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

// Host paths in one spelling, as the snapshot has them, in order.
std::vector<std::string> sorted(std::vector<std::string> items) {
  for (auto& item : items) item = std::filesystem::path(item).generic_string();
  std::sort(items.begin(), items.end());
  return items;
}

int errorShown(const std::string& console) {
  std::smatch match;
  return std::regex_search(console, match, std::regex("Error # ([0-9]+) ")) ? std::stoi(match[1].str()) : 0;
}

void expectTheRunAgrees(const NodeDir& dir, const std::string& where, const std::map<std::string, std::string>& checkEnv,
                        const std::map<std::string, std::string>& runEnv, const BrokenNode* node = nullptr) {
  CheckRun check = runCheck(where, node != nullptr ? checkArguments(*node, {"--json"}) : std::vector<std::string>{"--json"},
                            checkEnv);
  const std::string predicted = jsonRun(check.output);
  ASSERT_FALSE(predicted.empty()) << check.output;
  ageFiles(dir.path());
  Snapshot before = snapshot(dir.path());
  BinaryRun run = runBinary(where, runEnv, 0, 0, node != nullptr ? node->userId : -1);
  Difference actual = difference(dir.path(), before, snapshot(dir.path()));
  EXPECT_EQ(jsonNumber(predicted, "error"), std::to_string(errorShown(run.output))) << run.output;
  EXPECT_EQ(sorted(jsonList(predicted, "deletes")), sorted(actual.deleted)) << predicted;
  EXPECT_EQ(sorted(jsonList(predicted, "creates")), sorted(actual.created)) << predicted;
  EXPECT_EQ(sorted(jsonList(predicted, "writes")), sorted(actual.written)) << predicted;
}

class BrokenNodeRun : public ::testing::TestWithParam<BrokenNode> {};

TEST_P(BrokenNodeRun, TheCheckSaysWhatTheRunThenDoes) {
  const BrokenNode& node = GetParam();
  if (!canMake(node)) GTEST_SKIP() << "a node run by another user needs root";
  NodeDir dir;
  const auto held = buildBrokenNode(dir, node);
  expectTheRunAgrees(dir, nodePath(dir, node), nodeEnvironment(&node, &dir), runEnvironment(dir, node), &node);
  // The table's own error numbers are the real run's too; with no DOS name
  // for the node directory, the log cannot be written either.
  if (node.runError != 68) {
    EXPECT_EQ(errorShown(readHostFile(nodePath(dir, node) + "/TIERCOPY.ERR")), node.runError);
  }
}

// The first finding is the mistake itself, and its fix, applied as written,
// mends the node: the real program then completes, and the check finds nothing.
TEST_P(BrokenNodeRun, TheFirstFindingNamesTheCauseAndItsFixMendsTheNode) {
  const BrokenNode& node = GetParam();
  if (!canMake(node)) GTEST_SKIP() << "a node run by another user needs root";
  NodeDir dir;
  auto held = buildBrokenNode(dir, node);
  const std::string where = nodePath(dir, node);
  CheckRun check = runCheck(where, checkArguments(node, {"--json"}), nodeEnvironment(&node, &dir));
  const auto first = firstProblem(check.output);
  ASSERT_TRUE(first.has_value()) << check.output;
  EXPECT_EQ(first->where, node.where) << check.output;
  if (!node.cause.empty()) {
    EXPECT_NE(first->what.find(node.cause), std::string::npos) << first->what;
  }
#ifdef _WIN32
  // One mistake, one problem (on POSIX the check's own cases assert it of every node).
  EXPECT_EQ(jsonNumber(check.output, "problems"), "1") << check.output;
#endif
  if (!node.mend) return;
  const std::string says = node.mend.says(dir);
  ASSERT_NE(first->fix.find(says), std::string::npos) << first->fix;
  if (node.mend.apply) {
    node.mend.apply(dir);
  } else if (node.mend.endsHolder) {
    held.reset();
  } else if (node.mend.env.empty()) {
    ASSERT_EQ(runCommand(where, says), 0) << says;
  }
  BrokenNode mended = node;
  for (const auto& [name, value] : node.mend.env) mended.env[name] = value;
  CheckRun after = runCheck(where, checkArguments(node, {"--json"}), nodeEnvironment(&mended, &dir));
  EXPECT_EQ(jsonNumber(after.output, "problems"), "0") << after.output;
  BinaryRun run = runBinary(where, runEnvironment(dir, mended), 0, 0, node.userId);
  EXPECT_NE(run.output.find("Normal Program Termination"), std::string::npos) << run.output;
}

std::string caseName(const ::testing::TestParamInfo<BrokenNode>& info) { return testNameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Sysop, BrokenNodeRun, ::testing::ValuesIn(brokenNodes()), caseName);

TEST(CheckAndRun, AgreeOnTheExampleNodeAndOnTheRunAfterIt) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  expectTheRunAgrees(dir, dir.path(), nodeEnvironment(), {});
  // The second run deletes what the first one wrote.
  dir.writePcboardSys(1);
  expectTheRunAgrees(dir, dir.path(), nodeEnvironment(), {});
  EXPECT_FALSE(dir.exists("SEC/20"));
  EXPECT_TRUE(dir.exists("SEC/110"));
}

TEST(CheckAndRun, AgreeOnATemplateLargerThanTheCheckReads) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("SEC/MEMBER.TXT", "");
  std::filesystem::resize_file(dir.file("SEC/MEMBER.TXT"), 6 << 20);
  expectTheRunAgrees(dir, dir.path(), nodeEnvironment(), {});
}

TEST(CheckAndRun, ALevelAgreesWithARunForACallerOfThatLevel) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("PCBOARD.SYS", std::string(128, ' '));
  CheckRun asked = runCheck(dir.path(), {"--level", "50", "--json"}, nodeEnvironment());
  dir.writePcboardSys(4);  // the caller of level 50
  Snapshot before = snapshot(dir.path());
  runBinary(dir.path());
  Difference actual = difference(dir.path(), before, snapshot(dir.path()));
  EXPECT_EQ(sorted(jsonList(jsonRun(asked.output), "creates")), sorted(actual.created));
  EXPECT_EQ(dir.read("SEC/50"), exampleTemplate("SUPPORT.TXT"));
}

}  // namespace
