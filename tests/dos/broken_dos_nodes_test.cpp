// The broken nodes only DOSBox makes: each one the example node with one
// mistake, checked with tiercopy-check --dos, run by TIERCOPY.EXE in DOSBox,
// mended as the check's first finding says, checked clean and run again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "check/check_run.hpp"
#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

namespace fs = std::filesystem;

struct DosBrokenNode {
  std::string name;  // letters, digits and underscores: the test's name
  std::function<void(const NodeDir&)> build;
  std::string where;  // the file the first finding names
  std::string cause;  // words its what holds
  int dosError = 0;   // what TIERCOPY.EXE in DOSBox ends with
  std::string fixSays;  // words its fix holds
  // What the sysop does, given the fix as the check words it.
  std::function<void(const NodeDir&, const std::string& fix)> apply;
};

void PrintTo(const DosBrokenNode& node, std::ostream* out) { *out << node.name; }

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status == -1 ? -1 : WEXITSTATUS(status);
}

// The fix is a command from its first word on, run in the node directory as written.
std::function<void(const NodeDir&, const std::string&)> runFrom(const std::string& word) {
  return [word](const NodeDir& dir, const std::string& fix) {
    const auto start = fix.find(word);
    ASSERT_NE(start, std::string::npos) << fix;
    ASSERT_EQ(shell("cd " + quoted(dir.path()) + " && " + fix.substr(start)), 0) << fix;
  };
}

// Run by root, DOSBox runs as an ordinary user (scripts/dosbox.sh), who owns
// the node then: the check judges for that user.
std::string dosUser() {
  if (::geteuid() != 0) return "";
  static const std::string user = [] {
    std::string name;
    FILE* pipe = ::popen("bash -c '. " TIERCOPY_SOURCE_DIR "/scripts/ordinary_user.sh && ordinary_user'", "r");
    if (pipe == nullptr) return name;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) name += buffer;
    ::pclose(pipe);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }();
  return user;
}

// DOSBox mounts the node directory as C:; the check is told so.
CheckRun checkForDos(const NodeDir& dir) {
  std::vector<std::string> arguments{"--dos", "--json"};
  const std::string user = dosUser();
  if (!user.empty()) {
    EXPECT_EQ(shell("chown -R " + quoted(user) + " " + quoted(dir.path())), 0);
    arguments.insert(arguments.end(), {"--user", user});
  }
  std::map<std::string, std::string> env{{"NO_COLOR", ""}};
  for (char letter = 'A'; letter <= 'Z'; ++letter) env[std::string("TIERCOPY_DRIVE_") + letter] = "";
  env["TIERCOPY_DRIVE_C"] = dir.path();
  // The check only looks.
  const Snapshot before = snapshot(dir.path());
  CheckRun run = runCheck(dir.path(), arguments, env);
  EXPECT_EQ(snapshot(dir.path()), before) << "the check changed the node";
  return run;
}

int errorShown(const std::string& console) {
  std::smatch match;
  return std::regex_search(console, match, std::regex("Error # ([0-9]+) ")) ? std::stoi(match[1].str()) : 0;
}

// A fatal report of TIERCOPY.EXE: 7 when the trap has no memory left to log.
int fatalShown(const std::string& console) {
  return console.find("Out of memory in line ") != std::string::npos ? 7 : 0;
}

void putTemplateBack(const NodeDir& dir) {
  fs::remove(dir.file("SEC/MEMBER.TXT"));
  dir.write("SEC/MEMBER.TXT", exampleTemplate("MEMBER.TXT"));
}

std::vector<DosBrokenNode> dosBrokenNodes() {
  const std::string exampleLine25 = "SEC\\";
  return {
      {"a_template_with_a_long_host_name",
       [](const NodeDir& dir) {
         fs::rename(dir.file("SEC/MEMBER.TXT"), dir.file("SEC/membertemplate"));
         dir.write("TIERCOPY.CFG",
                   "4\r\n\"VISITOR.TXT\",10\r\n\"MEMBERTE.MPL\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n");
       },
       "TIERCOPY.CFG line 3", "DOSBox shows only by a short name of its own", 53, "mv ", runFrom("mv ")},
      // Well past the edge, where TIERCOPY.EXE asks for room for the name
      // made from the prefix and a line at once.
      {"a_prefix_line_of_18000_bytes",
       [](const NodeDir& dir) { dir.writePcboardDat(std::string(18000, 'p'), "USERS"); }, "TIERCOPY.EXE",
       "cannot hold what this node gives a run to hold at once", 14,
       "make the long lines and names of the node's files shorter",
       [exampleLine25](const NodeDir& dir, const std::string&) { dir.writePcboardDat(exampleLine25, "USERS"); }},
      {"a_template_that_DOSBox_s_user_may_not_read",
       [](const NodeDir& dir) { fs::permissions(dir.file("SEC/MEMBER.TXT"), fs::perms(0200)); },
       "TIERCOPY.CFG line 3", "a run cannot read the template C:\\SEC\\MEMBER.TXT", 53, "check the permissions of ",
       [](const NodeDir& dir, const std::string& fix) {
         // The permissions that bar DOSBox's user: the template is the user's to read again.
         const auto at = fix.find(dir.path());
         ASSERT_NE(at, std::string::npos) << fix;
         const std::string path = fix.substr(at);
         ASSERT_EQ(path, dir.file("SEC/MEMBER.TXT")) << fix;
         fs::permissions(path, fs::perms(0644));
       }},
      {"a_template_linked_to_nothing",
       [](const NodeDir& dir) {
         fs::remove(dir.file("SEC/MEMBER.TXT"));
         fs::create_symlink(dir.file("NOWHERE"), dir.file("SEC/MEMBER.TXT"));
       },
       "TIERCOPY.CFG line 3", "the template C:\\SEC\\MEMBER.TXT is missing", 53,
       "put the template in the security directory",
       [](const NodeDir& dir, const std::string&) { putTemplateBack(dir); }},
  };
}

class DosBrokenNodeRun : public ::testing::TestWithParam<DosBrokenNode> {};

TEST_P(DosBrokenNodeRun, TheFirstFindingNamesTheCauseAndItsFixMendsTheNode) {
  const DosBrokenNode& node = GetParam();
  NodeDir dir;
  buildExampleNode(dir, 2);
  node.build(dir);

  CheckRun broken = checkForDos(dir);
  EXPECT_EQ(jsonNumber(broken.output, "status"), "1") << broken.output;
  const auto first = firstProblem(broken.output);
  ASSERT_TRUE(first) << broken.output;
  EXPECT_EQ(first->where, node.where) << first->what;
  EXPECT_NE(first->what.find(node.cause), std::string::npos) << first->what;
  EXPECT_NE(first->fix.find(node.fixSays), std::string::npos) << first->fix;
  const auto predicted = jsonNumber(jsonRun(broken.output), "error");
  EXPECT_EQ(predicted, std::to_string(node.dosError)) << broken.output;

  // The number the check foresees is the one TIERCOPY.EXE in DOSBox gives.
  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(errorShown(run.output), node.dosError) << run.output;
  EXPECT_EQ(std::to_string(errorShown(run.output)), predicted.value_or("none")) << run.output;
  EXPECT_EQ(jsonNumber(jsonRun(broken.output), "fatal"), std::to_string(fatalShown(run.output))) << run.output;

  node.apply(dir, first->fix);
  if (HasFatalFailure()) return;
  CheckRun mended = checkForDos(dir);
  EXPECT_EQ(mended.status, 0) << mended.output;
  EXPECT_FALSE(firstProblem(mended.output)) << mended.output;
  EXPECT_EQ(jsonNumber(jsonRun(mended.output), "error"), "0") << mended.output;

  BinaryRun fixed = runBinary(dir.path());
  EXPECT_EQ(fixed.status, 0) << fixed.output;
  EXPECT_NE(fixed.output.find(kTermination), std::string::npos) << fixed.output;
}

std::string caseName(const ::testing::TestParamInfo<DosBrokenNode>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Dos, DosBrokenNodeRun, ::testing::ValuesIn(dosBrokenNodes()), caseName);

}  // namespace
