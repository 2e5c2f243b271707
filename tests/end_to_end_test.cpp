// The real program in temporary node directories, output redirected, on
// every host.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/example_node.hpp"
#include "support/node_dir.hpp"
#include "support/binary_run.hpp"

using namespace tiercopy::testing;

namespace {

// The whole output is compared with this, so one extra line or a missing CR LF fails a test.
const std::string kCompleteOutput =
    std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";

// The number has a blank on each side, as the console prints numbers, hence "Error # 53 " before
// the line end. The banner is included because it is already out when the error is reported.
std::string trapOutput(int number) {
  return std::string(kBanner) + "\r\nAn error has occurred, please notify the author:\r\n\r\n\r\nError # " +
         std::to_string(number) + " \r\n\r\n\r\n\r\n";
}

// Makes fixed text usable inside a larger pattern. Only brackets, dollar signs and full stops are
// escaped, which the banner needs; text with other special characters, such as parentheses or an
// asterisk, would need them added to the class.
std::string escaped(const std::string& text) { return std::regex_replace(text, std::regex("[\\[\\]$.]"), "\\$&"); }

// This is a pattern and not plain text: the address may differ between runs, so any four
// hexadecimal digits pass on either side of the colon.
const char kFatalReport[] =
    "Path/File access error in line No line number in module TIERCOPY at address [0-9A-F]{4}:[0-9A-F]{4}\r\n";

// OLDFILE.$$$ links the two runs. The first records SEC\20 there; the second reads it, deletes
// that file, and records SEC\110 for the new caller. The users file must come through both
// unchanged.
TEST(EndToEnd, AFirstRunAndASecondRunWithAnotherCaller) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  const auto users = dir.read("USERS");
  BinaryRun first = runBinary(dir.path());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, kCompleteOutput);
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");

  dir.writePcboardSys(1);
  BinaryRun second = runBinary(dir.path());
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.output, kCompleteOutput);
  EXPECT_FALSE(dir.exists("SEC/20"));
  EXPECT_EQ(dir.read("SEC/110"), exampleTemplate("SYSOP.TXT"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\110\r\n");
  EXPECT_EQ(dir.read("USERS"), users);
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

// Without a configuration file the run creates one with a count of 0, and that count ends it right
// after the banner. OLDFILE.$$$ is left behind empty, but no PCBOARD.SYS is made.
TEST(EndToEnd, AnEmptyNodeEndsQuietly) {
  NodeDir dir;
  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\r\n");
  EXPECT_EQ(dir.read("TIERCOPY.CFG"), "0\r\n");
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "");
  EXPECT_FALSE(dir.exists("PCBOARD.SYS"));
}

TEST(EndToEnd, AFailureIsLoggedWithTheDateAndTime) {
  NodeDir dir;
  buildExampleNode(dir);
  dir.remove("PCBOARD.DAT");
  BinaryRun run = runBinary(dir.path());
  // The exit status stays 0 after a failure as well, so a batch file cannot see it there; only the
  // output and the log tell.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, trapOutput(53));
  std::string log = *dir.read("TIERCOPY.ERR");
  // The pattern must match the whole log, so exactly one record is allowed: the date and time
  // line, the error number and a row of 62 asterisks.
  EXPECT_TRUE(std::regex_match(
      log, std::regex("An Error occurred on (0[1-9]|1[0-2])-[0-3][0-9]-20[0-9]{2} at "
                      "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] In TIERCOPY\\.EXE\r\nError # 53 \r\n\\*{62}\r\n")))
      << log;
  // The file may be absent or empty, but it must not name a file, since this run wrote none.
  EXPECT_FALSE(dir.exists("OLDFILE.$$$") && !dir.read("OLDFILE.$$$")->empty());
}

// Two failures follow each other. The 0 in PCBOARD.SYS brings error 63, and recording that in the
// read-only log fails in turn, which adds the fatal report after the usual error text. The log
// keeps its earlier line.
TEST(EndToEnd, AReadOnlyLogGivesTheFatalReportAndNoKeyPromptWhenRedirected) {
  NodeDir dir;
  buildExampleNode(dir);
  dir.writePcboardSys(0);
  dir.write("TIERCOPY.ERR", "earlier\r\n");
  dir.makeReadOnly("TIERCOPY.ERR");
  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(run.output, std::regex(escaped(trapOutput(63)) + "\r\n" + kFatalReport)))
      << run.output;
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), "earlier\r\n");
}

TEST(EndToEnd, DosDrivesComeFromTheEnvironment) {
  NodeDir dir;
  buildExampleNode(dir);
  // Both paths now start with N:, which the variable below maps onto the node directory itself.
  // The record in OLDFILE.$$$ keeps the DOS name with its drive, while the file appears in the
  // host's SEC directory.
  dir.writePcboardDat("N:\\SEC\\", "N:\\USERS");
  BinaryRun run = runBinary(dir.path(), {{"TIERCOPY_DRIVE_N", dir.path()}});
  EXPECT_EQ(run.output, kCompleteOutput);
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "N:\\SEC\\20\r\n");
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));

  // Drives are set, but none holds the working directory: relative names fail.
  BinaryRun outside = runBinary(dir.path(), {{"TIERCOPY_DRIVE_N", dir.path() + "/SEC"}});
  // The log has a relative name too, so reporting error 68 fails for the same reason and the fatal
  // report follows.
  EXPECT_TRUE(std::regex_match(
      outside.output,
      std::regex(escaped(trapOutput(68)) + "\r\nDevice unavailable in line No line number in module TIERCOPY at "
                                           "address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << outside.output;
}

// C:\PCB\NODE1 is the node; the host's files name C:\PCB\SEC\ and C:\PCB\MAIN\USERS.
void buildInstallation(const NodeDir& root) {
  // The example node is built flat in the root and then moved into place. The new directories must
  // exist before the renames. PCB/SEC is not created beforehand, because the whole SEC directory
  // with its templates is renamed to it.
  buildExampleNode(root, 2);
  root.writePcboardDat("C:\\PCB\\SEC\\", "C:\\PCB\\MAIN\\USERS");
  root.mkdir("PCB/NODE1");
  root.mkdir("PCB/MAIN");
  namespace fs = std::filesystem;
  for (const char* name : {"PCBOARD.DAT", "PCBOARD.SYS", "TIERCOPY.CFG"}) {
    fs::rename(root.file(name), root.file(std::string("PCB/NODE1/") + name));
  }
  fs::rename(root.file("USERS"), root.file("PCB/MAIN/USERS"));
  fs::rename(root.file("SEC"), root.file("PCB/SEC"));
}

TEST(EndToEnd, DriveCMappedOntoAnInstallation) {
  NodeDir root;
  buildInstallation(root);
  const std::map<std::string, std::string> env{{"TIERCOPY_DRIVE_C", root.path()}};

  BinaryRun first = runBinary(root.file("PCB/NODE1"), env);
  EXPECT_EQ(first.output, kCompleteOutput);
  EXPECT_EQ(root.read("PCB/SEC/20"), exampleTemplate("MEMBER.TXT"));
  EXPECT_EQ(root.read("PCB/NODE1/OLDFILE.$$$"), "C:\\PCB\\SEC\\20\r\n");

  // The caller stays the same but the second user's level is now 77. The written file is named
  // after that level, while its content comes from the template chosen for it, SYSOP.TXT.
  root.writeUsers("PCB/MAIN/USERS", std::string{char(110), char(77)});
  BinaryRun second = runBinary(root.file("PCB/NODE1"), env);
  EXPECT_EQ(second.output, kCompleteOutput);
  EXPECT_FALSE(root.exists("PCB/SEC/20")) << "the previous caller's file is deleted";
  EXPECT_EQ(root.read("PCB/SEC/77"), exampleTemplate("SYSOP.TXT"));
  EXPECT_EQ(root.read("PCB/NODE1/OLDFILE.$$$"), "C:\\PCB\\SEC\\77\r\n");
  EXPECT_FALSE(root.exists("PCB/NODE1/TIERCOPY.ERR"));
}

// A hand-edited OLDFILE.$$$ naming the users file or a template: the run
// fails with 75, and the caller's next logon finds both as they were.
TEST(EndToEnd, AnOldFileNamingTheUsersFileOrATemplateDeletesNeither) {
  NodeDir root;
  buildInstallation(root);
  const std::map<std::string, std::string> env{{"TIERCOPY_DRIVE_C", root.path()}};
  const auto users = root.read("PCB/MAIN/USERS");
  // The records name protected files as a full path, as a path relative to the node directory and
  // in lower case. Comparing the text alone would miss the last two.
  for (const char* record : {"C:\\PCB\\MAIN\\USERS", "..\\main\\users", "c:\\pcb\\sec\\member.txt"}) {
    root.write("PCB/NODE1/OLDFILE.$$$", std::string(record) + "\r\n");
    // The log is removed so that the error found below can only come from this run.
    root.remove("PCB/NODE1/TIERCOPY.ERR");
    BinaryRun run = runBinary(root.file("PCB/NODE1"), env);
    EXPECT_EQ(run.output, trapOutput(75)) << record;
    EXPECT_NE(root.read("PCB/NODE1/TIERCOPY.ERR")->find("\r\nError # 75 \r\n"), std::string::npos);
    EXPECT_EQ(root.read("PCB/MAIN/USERS"), users);
    EXPECT_EQ(root.read("PCB/SEC/MEMBER.TXT"), exampleTemplate("MEMBER.TXT"));
    // The run stops before it writes the caller's file, so a refused deletion leaves no new file
    // either.
    EXPECT_FALSE(root.exists("PCB/SEC/20"));
  }
  // A record that names an ordinary level file lets the next run go through: it deletes 110 and
  // writes 20 from the template that survived the failed runs.
  root.write("PCB/NODE1/OLDFILE.$$$", "C:\\PCB\\SEC\\110\r\n");
  root.write("PCB/SEC/110", "the previous caller's file\r\n");
  BinaryRun run = runBinary(root.file("PCB/NODE1"), env);
  EXPECT_EQ(run.output, kCompleteOutput);
  EXPECT_FALSE(root.exists("PCB/SEC/110"));
  EXPECT_EQ(root.read("PCB/SEC/20"), exampleTemplate("MEMBER.TXT"));
}

// A template that names the security file is copied onto itself: the file
// is opened in place, and cut only when the first block is written.
std::string selfCopy(const std::string& template_) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  dir.write("TIERCOPY.CFG", "1\r\n\"20\",20\r\n");
  dir.write("SEC/20", template_);
  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(run.output, kCompleteOutput);
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");
  return dir.read("SEC/20").value_or("(missing)");
}

std::string numberedLines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += "line " + std::to_string(1000 + i) + " of the template\r\n";
  return lines;
}

TEST(EndToEnd, AShortTemplateCopiedOntoItselfStaysAsItWas) {
  // Two blocks at most: both are read before the first is written.
  for (const std::string& template_ : {exampleTemplate("MEMBER.TXT"), numberedLines(30)}) {
    EXPECT_EQ(selfCopy(template_), template_) << template_.size() << " bytes";
  }
}

#ifndef TIERCOPY_DOS_EXE
// Written over its first block, the file is no longer than that block when
// the third is read: the copy ends there. (On DOS without SHARE each handle
// keeps the size it found, and the whole template comes back.)
TEST(EndToEnd, ALongerTemplateCopiedOntoItselfKeepsWhatItsBlocksGive) {
  const std::string template_ = numberedLines(100);  // 2,700 bytes in lines of 27
  EXPECT_EQ(selfCopy(template_), template_.substr(0, 1024) + "\r\n");
}
#endif

}  // namespace
