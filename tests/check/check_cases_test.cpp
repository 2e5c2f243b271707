// The real tiercopy-check on the example node and on each broken node: it
// names the file and line of the mistake, says what a run ends with, fits
// 80 columns and exits 1; on the example node it finds nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "check/broken_nodes.hpp"
#include "check/check_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

void expectFitsTheScreen(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "colour without a terminal";
}

std::string caseName(const ::testing::TestParamInfo<BrokenNode>& info) { return testNameOf(info.param); }

class BrokenNodeCheck : public ::testing::TestWithParam<BrokenNode> {};

TEST_P(BrokenNodeCheck, NamesTheFileAndLineAndExitsWithOne) {
  const BrokenNode& node = GetParam();
  if (!canMake(node)) GTEST_SKIP() << "a node run by another user needs root";
  NodeDir dir;
  const auto held = buildBrokenNode(dir, node);
  CheckRun text = runCheck(nodePath(dir, node), checkArguments(node), nodeEnvironment(&node, &dir));
  EXPECT_EQ(text.status, 1) << text.output;
  EXPECT_NE(text.output.find("  ! " + node.where), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("fix: "), std::string::npos) << text.output;
  expectFitsTheScreen(text.output);

  CheckRun json = runCheck(nodePath(dir, node), checkArguments(node, {"--json"}), nodeEnvironment(&node, &dir));
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(jsonNumber(json.output, "status"), "1");
  const std::string where = std::regex_replace(node.where, std::regex("\\\\"), "\\\\");
  EXPECT_NE(json.output.find("\"where\": \"" + where), std::string::npos) << json.output;
  EXPECT_EQ(jsonNumber(jsonRun(json.output), "error"), std::to_string(node.runError)) << json.output;
}

// One mistake, one problem: what follows from it is grouped under it.
TEST_P(BrokenNodeCheck, OneMistakeIsOneProblem) {
  const BrokenNode& node = GetParam();
  if (!canMake(node)) GTEST_SKIP() << "a node run by another user needs root";
  NodeDir dir;
  const auto held = buildBrokenNode(dir, node);
  CheckRun json = runCheck(nodePath(dir, node), checkArguments(node, {"--json"}), nodeEnvironment(&node, &dir));
  EXPECT_EQ(jsonNumber(json.output, "problems"), "1") << json.output;
}

// Blanks and line breaks as one blank: the text report as its words run.
std::string asWords(const std::string& text) {
  return std::regex_replace(text, std::regex("[ \n]+"), " ");
}

// The text report tells every finding's what and fix that --json tells,
// follow-ons too, none cut short.
TEST_P(BrokenNodeCheck, TheTextTellsWhatTheJsonTells) {
  const BrokenNode& node = GetParam();
  if (!canMake(node)) GTEST_SKIP() << "a node run by another user needs root";
  NodeDir dir;
  const auto held = buildBrokenNode(dir, node);
  const std::string text = asWords(runCheck(nodePath(dir, node), checkArguments(node), nodeEnvironment(&node, &dir)).output);
  const std::string json = runCheck(nodePath(dir, node), checkArguments(node, {"--json"}), nodeEnvironment(&node, &dir)).output;
  const std::regex said("\"(what|fix)\": \"((?:[^\"\\\\]|\\\\.)*)\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), said); it != std::sregex_iterator(); ++it) {
    const std::string words = std::regex_replace((*it)[2].str(), std::regex("\\\\(.)"), "$1");
    if (words.empty() || words.find("\\u") != std::string::npos) continue;
    EXPECT_NE(text.find(asWords(words)), std::string::npos) << (*it)[1].str() << ": " << words << "\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Sysop, BrokenNodeCheck, ::testing::ValuesIn(brokenNodes()), caseName);

TEST(CheckOfAGoodNode, TheTestExampleNodeGivesNothingAndExitsWithZero) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  CheckRun run = runCheck(dir.path(), {}, nodeEnvironment());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("No problems found"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("  ! "), std::string::npos) << run.output;
  expectFitsTheScreen(run.output);
  // The table as a sysop thinks of it, and the run it leads to.
  EXPECT_NE(run.output.find("11-20          MEMBER.TXT -> SEC\\11 ... SEC\\20"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("51-255         SYSOP.TXT -> SEC\\51 ... SEC\\255"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("copy           " + dir.dosPath() + "\\SEC\\MEMBER.TXT"), std::string::npos) << run.output;
}

TEST(CheckOfAGoodNode, TheShippedExampleNodeGivesNothingAndExitsWithZero) {
  NodeDir dir;
  std::filesystem::copy(TIERCOPY_EXAMPLE_NODE, dir.path(), std::filesystem::copy_options::recursive);
  // Laid out like an installation: drive C: is the C folder, the node C:\PCB\NODE1.
  const std::map<std::string, std::string> drive{{"TIERCOPY_DRIVE_C", dir.file("C")}};
  CheckRun run = runCheck(dir.file("C/PCB/NODE1"), {}, drive);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("No problems found"), std::string::npos) << run.output;
  CheckRun json = runCheck(dir.file("C/PCB/NODE1"), {"--json"}, drive);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(jsonNumber(json.output, "problems"), "0");
  EXPECT_EQ(jsonList(jsonRun(json.output), "creates"),
            (std::vector<std::string>{dir.file("C/PCB/NODE1/OLDFILE.$$$"), dir.file("C/PCB/GEN/20")}));
}

TEST(CheckOfAGoodNode, ALevelShowsWhatThatCallerGetsWithNoCallerOnLine) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("PCBOARD.SYS", std::string(128, ' '));
  CheckRun asked = runCheck(dir.path(), {"--level", "50", "--json"}, nodeEnvironment());
  EXPECT_EQ(asked.status, 0) << asked.output;
  const std::string run = jsonRun(asked.output);
  EXPECT_EQ(jsonNumber(run, "level"), "50");
  EXPECT_NE(run.find("\"template\": \"SEC\\\\SUPPORT.TXT\""), std::string::npos) << run;
  EXPECT_EQ(jsonList(run, "creates"), (std::vector<std::string>{dir.file("OLDFILE.$$$"), dir.file("SEC/50")}));
  // Without --level the same node has nobody on line, which is a problem.
  EXPECT_EQ(runCheck(dir.path(), {}, nodeEnvironment()).status, 1);
}

// What the check says of a node that is no fault, but easily misread.
TEST(CheckOfAGoodNode, ASecurityFileDeletedAndMadeAnewIsToldSo) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("SEC/20", "the last caller's\r\n");
  dir.write("OLDFILE.$$$", "SEC\\20\r\n");
  CheckRun run = runCheck(dir.path(), {}, nodeEnvironment());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("a run deletes  " + dir.file("SEC/20")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("delete         " + dir.file("SEC/20") + ", then makes it anew"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("delete         nothing"), std::string::npos) << run.output;
}

TEST(CheckOfAGoodNode, BlanksInPcboardSysAreNobodyOnLine) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("PCBOARD.SYS", std::string(128, ' '));
  const std::string json = runCheck(dir.path(), {"--json"}, nodeEnvironment()).output;
  EXPECT_NE(json.find("as the host leaves PCBOARD.SYS when nobody is on line: a run reads the blanks as user record "
                      "8224, beyond the 5 records of the users file, so it gives level 0"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("which nobody holds"), std::string::npos);
}

// A file larger than the check reads is judged by its first part: the check
// still answers, and says so.
TEST(CheckOfAGoodNode, ALargeTemplateIsJudgedByItsFirstPart) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("SEC/MEMBER.TXT", "");
  ASSERT_EQ(::truncate(dir.file("SEC/MEMBER.TXT").c_str(), 6 << 20), 0);  // sparse: NULs only
  CheckRun run = runCheck(dir.path(), {"--json"}, nodeEnvironment());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(dir.file("SEC/MEMBER.TXT") +
                            " is larger than the check reads: it judged the file by its first 4,194,304 bytes"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(jsonNumber(jsonRun(run.output), "error"), "0");
}

// Run as root, the check can write everything. It says so, and with --user
// it judges the node for the user who runs it: a file that user does not
// own is given to it, and a file it cannot create is named by its directory.
// Applied as written, one after the other, the fixes leave nothing to find.
TEST(CheckAsRoot, JudgesTheNodeForTheUserWhoRunsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  NodeDir dir;
  buildExampleNode(dir, 2);
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown(dir.file("USERS").c_str(), kNobody, kNobody), 0);  // this one the node may write
  CheckRun asRoot = runCheck(dir.path(), {}, nodeEnvironment());
  EXPECT_EQ(asRoot.status, 0) << asRoot.output;
  EXPECT_NE(asWords(asRoot.output).find("this check runs as root"), std::string::npos) << asRoot.output;
  EXPECT_NE(asWords(asRoot.output).find("--user nobody"), std::string::npos) << asRoot.output;

  const std::string json = runCheck(dir.path(), {"--user", "nobody", "--json"}, nodeEnvironment()).output;
  EXPECT_EQ(jsonNumber(jsonRun(json), "error"), "75") << json;
  for (const char* file : {"PCBOARD.SYS", "TIERCOPY.CFG"}) {
    EXPECT_NE(json.find("\"where\": \"" + std::string(file) +
                        "\", \"what\": \"it belongs to root:root with mode 0644, which nobody may not write"),
              std::string::npos)
        << file << json;
    EXPECT_NE(json.find("as root, give it to nobody: chown nobody " + dir.file(file) + "\""), std::string::npos)
        << file << json;
  }
  EXPECT_EQ(json.find("chmod u+w"), std::string::npos) << json;
  EXPECT_EQ(json.find(dir.file("USERS") + " belongs to"), std::string::npos);
  int rounds = 0;
  for (; rounds < 8; ++rounds) {
    const auto first = firstProblem(runCheck(dir.path(), {"--user", "nobody", "--json"}, nodeEnvironment()).output);
    if (!first) break;
    const auto chown = first->fix.find("chown nobody ");
    ASSERT_NE(chown, std::string::npos) << first->where << ": " << first->what << " / " << first->fix;
    const std::string command = first->fix.substr(chown);
    // A file a run creates is named by its directory, which is there.
    EXPECT_TRUE(std::filesystem::exists(command.substr(13))) << command;
    ASSERT_EQ(runCommand(dir.path(), command), 0) << command;
  }
  EXPECT_LT(rounds, 8);
  EXPECT_EQ(runCheck(dir.path(), {"--user", "nobody"}, nodeEnvironment()).status, 0);
}

}  // namespace

namespace {

// What counts as a line that runs the program, as DOS runs it.
TEST(CheckOfALogonBatch, ALoaderACallARedirectionAndAPathAllRunTheProgram) {
  for (const char* line : {"LOADFIX TIERCOPY", "CALL TIERCOPY", "TIERCOPY < NUL", "tiercopy<NUL", "@LH TIERCOPY",
                           "C:\\PCB\\NODE1\\TIERCOPY.EXE", "call c:\\pcb\\tiercopy"}) {
    SCOPED_TRACE(line);
    NodeDir dir;
    buildExampleNode(dir, 2);
    dir.write("$$LOGON.BAT", std::string("@ECHO OFF\r\n") + line + "\r\n");
    CheckRun run = runCheck(dir.path(), {"--json"}, nodeEnvironment());
    EXPECT_EQ(run.status, 0) << run.output;
  }
  for (const char* line : {"REM TIERCOPY", "ECHO TIERCOPY", ":: TIERCOPY", "TIERCOPYX"}) {
    SCOPED_TRACE(line);
    NodeDir dir;
    buildExampleNode(dir, 2);
    dir.write("$$LOGON.BAT", std::string("@ECHO OFF\r\n") + line + "\r\n");
    EXPECT_EQ(firstProblem(runCheck(dir.path(), {"--json"}, nodeEnvironment()).output)->where, "$$LOGON.BAT");
  }
}

// A node that runs TIERCOPY.EXE is told at the top which program the report is for.
TEST(CheckOfALogonBatch, ANodeThatRunsTheDosProgramIsToldTheReportIsForThisHostsOne) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("$$LOGON.BAT", "LOADFIX TIERCOPY\r\n");
  dir.write("TIERCOPY.EXE", "MZ");
  CheckRun run = runCheck(dir.path(), {}, nodeEnvironment());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("It predicts a run of the program for this host"), std::string::npos) << run.output;
  const auto names = run.output.find("1. DOS names");
  EXPECT_NE(run.output.find("  - program: $$LOGON.BAT line 1 runs " + dir.dosPath() + "\\TIERCOPY.EXE", names),
            std::string::npos)
      << run.output;
  EXPECT_NE(asWords(run.output).find("check with --dos"), std::string::npos);
}

}  // namespace

namespace {

// With --dos the check predicts TIERCOPY.EXE as DOSBox runs it: DOSBox's
// short names for long host names, its remedy for the key wait, the batch's
// PATH, and the host entries that hang or mislead DOSBox.
TEST(CheckForDos, PredictsTheDosProgramWithDosBoxsNamesAndDangers) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  std::filesystem::rename(dir.file("SEC/MEMBER.TXT"), dir.file("SEC/membertemplate"));
  dir.write("TIERCOPY.CFG",
            "4\r\n\"VISITOR.TXT\",10\r\n\"MEMBERTE.MPL\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n");
  // The program for this host finds the template by its shape.
  EXPECT_EQ(runCheck(dir.path(), {}, nodeEnvironment()).status, 0);
  CheckRun dos = runCheck(dir.path(), {"--dos", "--json"}, nodeEnvironment());
  EXPECT_EQ(jsonNumber(dos.output, "status"), "1") << dos.output;
  EXPECT_NE(dos.output.find("\"program\": \"dos\""), std::string::npos);
  EXPECT_EQ(jsonNumber(jsonRun(dos.output), "error"), "53");
  const auto first = firstProblem(dos.output);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->where, "TIERCOPY.CFG line 3");
  EXPECT_NE(first->what.find("DOSBox shows only by a short name of its own"), std::string::npos) << first->what;
  ASSERT_EQ(runCommand(dir.path(), first->fix.substr(first->fix.find("mv "))), 0) << first->fix;
  EXPECT_EQ(runCheck(dir.path(), {"--dos"}, nodeEnvironment()).status, 0);
  EXPECT_NE(runCheck(dir.path(), {"--dos"}, nodeEnvironment()).output.find("It predicts a run of the DOS program"),
            std::string::npos);

  dir.mkdir("TIERCOPY.ERR");
  EXPECT_NE(asWords(runCheck(dir.path(), {"--dos"}, nodeEnvironment()).output).find("as TIERCOPY < NUL"),
            std::string::npos);
}

// TIERCOPY.EXE keeps its texts in the heap of its 64 KiB data segment: a
// prefix and a name made from it of some 17,800 bytes each do not fit there,
// where the program for this host joins them and fails only at the name.
TEST(CheckForDos, ForeseesTheDosProgramRunningOutOfMemory) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.writePcboardDat(std::string(17800, 'p'), "USERS");
  CheckRun host = runCheck(dir.path(), {"--json"}, nodeEnvironment());
  EXPECT_EQ(jsonNumber(jsonRun(host.output), "error"), "64") << host.output;
  CheckRun dos = runCheck(dir.path(), {"--dos", "--json"}, nodeEnvironment());
  EXPECT_EQ(jsonNumber(jsonRun(dos.output), "error"), "14") << dos.output;
  const auto first = firstProblem(dos.output);
  ASSERT_TRUE(first) << dos.output;
  EXPECT_EQ(first->where, "TIERCOPY.EXE");
  EXPECT_NE(first->what.find("cannot hold what this node gives a run to hold at once"), std::string::npos)
      << first->what;
  // Every check for DOS tells the memory a run needs, which no file shows.
  NodeDir good;
  buildExampleNode(good, 2);
  CheckRun told = runCheck(good.path(), {"--dos"}, nodeEnvironment());
  EXPECT_EQ(told.status, 0) << told.output;
  EXPECT_NE(asWords(told.output).find("complete with 86 KiB of conventional memory free, as MEM shows it"),
            std::string::npos)
      << told.output;
}

TEST(CheckForDos, AFifoIsADangerAndTheBatchMustFindTheProgram) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  ASSERT_EQ(::mkfifo(dir.file("SEC/50").c_str(), 0644), 0);
  EXPECT_NE(runCheck(dir.path(), {"--dos"}, nodeEnvironment()).output.find("is a FIFO: DOSBox opens it"),
            std::string::npos);
  ::unlink(dir.file("SEC/50").c_str());
  // A link to nothing DOSBox does not show: the run's number is DOSBox's.
  ::unlink(dir.file("SEC/MEMBER.TXT").c_str());
  ASSERT_EQ(::symlink(dir.file("NOWHERE").c_str(), dir.file("SEC/MEMBER.TXT").c_str()), 0);
  CheckRun nowhere = runCheck(dir.path(), {"--dos", "--json"}, nodeEnvironment());
  EXPECT_NE(nowhere.output.find("is a link to nothing: DOSBox does not show it"), std::string::npos)
      << nowhere.output;
  EXPECT_EQ(jsonNumber(jsonRun(nowhere.output), "error"), "53");
  ::unlink(dir.file("SEC/MEMBER.TXT").c_str());
  dir.write("SEC/MEMBER.TXT", exampleTemplate("MEMBER.TXT"));

  dir.write("$$LOGON.BAT", "@ECHO OFF\r\nTIERCOPY < NUL\r\n");
  CheckRun missing = runCheck(dir.path(), {"--dos", "--json"}, nodeEnvironment());
  ASSERT_TRUE(firstProblem(missing.output)) << missing.output;
  EXPECT_EQ(firstProblem(missing.output)->where, "$$LOGON.BAT line 2");
  EXPECT_NE(firstProblem(missing.output)->what.find("nor on the batch's PATH (Z:\\)"), std::string::npos);
  // The program for this host is no matter of DOS's path.
  EXPECT_EQ(runCheck(dir.path(), {}, nodeEnvironment()).status, 0);
  for (const std::string batch : {"TIERCOPY < NUL\r\n", "PATH C:\\TOOLS;%PATH%\r\nLOADFIX TIERCOPY\r\n"}) {
    SCOPED_TRACE(batch);
    NodeDir node;
    buildExampleNode(node, 2);
    node.write("$$LOGON.BAT", batch);
    if (batch.find("TOOLS") != std::string::npos) {
      putFile(node, "TOOLS/TIERCOPY.EXE", "MZ");
      CheckRun run = runCheck(node.path(), {"--dos"}, {{"TIERCOPY_DRIVE_C", node.path()}, {"NO_COLOR", ""}});
      EXPECT_EQ(run.status, 0) << run.output;
    } else {
      node.write("TIERCOPY.EXE", "MZ");
      EXPECT_EQ(runCheck(node.path(), {"--dos"}, nodeEnvironment()).status, 0);
    }
  }
}

}  // namespace
