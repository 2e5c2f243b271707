// The real program in temporary node directories, output redirected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "posix/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

const std::string kCompleteOutput =
    std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";

// Lacks the kWriting line, so it fits failures that strike before the program announces writing.
std::string trapOutput(int number) {
  return std::string(kBanner) + "\r\nAn error has occurred, please notify the author:\r\n\r\n\r\nError # " +
         std::to_string(number) + " \r\n\r\n\r\n\r\n";
}

TEST(EndToEnd, AFirstRunAndASecondRunWithAnotherCaller) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  const auto users = dir.read("USERS");
  BinaryRun first = runBinary(dir.path());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.output, kCompleteOutput);
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");

  // Record 1 has level 110. The second run learns from OLDFILE.$$$ that SEC\20 came from the run
  // before, deletes it, and records SEC\110 in its place.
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

// Without its files the program makes TIERCOPY.CFG with a count of 0 and an empty OLDFILE.$$$,
// then ends with status 0 and leaves no PCBOARD.SYS behind.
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
  ::unlink(dir.file("PCBOARD.DAT").c_str());
  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, trapOutput(53));
  std::string log = *dir.read("TIERCOPY.ERR");
  // Date and time vary, so the pattern checks their shape; the rest is literal, down to the row of
  // 62 asterisks.
  EXPECT_TRUE(std::regex_match(
      log, std::regex("An Error occurred on (0[1-9]|1[0-2])-[0-3][0-9]-20[0-9]{2} at "
                      "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] In TIERCOPY\\.EXE\r\nError # 53 \r\n\\*{62}\r\n")))
      << log;
  // OLDFILE.$$$ may exist but must be empty, or a later run would take its line for a security
  // file to delete.
  EXPECT_FALSE(dir.exists("OLDFILE.$$$") && !dir.read("OLDFILE.$$$")->empty());
}

TEST(EndToEnd, AReadOnlyLogGivesTheFatalReportAndNoKeyPromptWhenRedirected) {
  NodeDir dir;
  buildExampleNode(dir);
  // Record 0 raises error 63; the read-only log then makes recording it fail too, which leads to
  // the fatal report after the ordinary one.
  dir.writePcboardSys(0);
  dir.write("TIERCOPY.ERR", "earlier\r\n");
  dir.makeReadOnly("TIERCOPY.ERR");
  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(run.status, 0);
  // The inner replace puts a backslash before brackets, dollar signs and points of the expected
  // text, so they match literally; the address is checked by shape.
  EXPECT_TRUE(std::regex_match(
      run.output,
      std::regex(std::regex_replace(trapOutput(63), std::regex("[\\[\\]$.]"), "\\$&") +
                 "\r\nPath/File access error in line No line number in module TIERCOPY at address "
                 "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << run.output;
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), "earlier\r\n");
}

TEST(EndToEnd, NoFileHandleLeftIsAnAccessErrorNotAMissingPath) {
#ifdef TIERCOPY_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime needs file handles of its own to start";
#endif
  NodeDir dir;  // below the drive root, so names resolve through directory listings
  buildExampleNode(dir);
  // The standard streams use up the three handles, so opening the log fails as well. That gives 75
  // with the fatal report, not 76 for a missing path, and leaves no TIERCOPY.ERR.
  BinaryRun run = runBinary(dir.path(), {}, 3);
  EXPECT_TRUE(std::regex_match(
      run.output,
      std::regex(std::regex_replace(trapOutput(75), std::regex("[\\[\\]$.]"), "\\$&") +
                 "\r\nPath/File access error in line No line number in module TIERCOPY at address "
                 "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << run.output;
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

TEST(EndToEnd, DosDrivesComeFromTheEnvironment) {
  NodeDir dir;
  buildExampleNode(dir);
  dir.writePcboardDat("N:\\SEC\\", "N:\\USERS");
  BinaryRun run = runBinary(dir.path(), {{"TIERCOPY_DRIVE_N", dir.path()}});
  EXPECT_EQ(run.output, kCompleteOutput);
  // The recorded name keeps the drive letter from PCBOARD.DAT, not the host path behind it.
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "N:\\SEC\\20\r\n");
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));

  // Drives are set, but none holds the working directory: relative names fail.
  BinaryRun outside = runBinary(dir.path(), {{"TIERCOPY_DRIVE_N", dir.path() + "/SEC"}});
  // The last 11 characters, an address of 4 + 1 + 4 and the line end, are taken from the output
  // itself; what precedes them is compared exactly.
  EXPECT_EQ(outside.output, std::string(kBanner) + "\r\n" +
                                "An error has occurred, please notify the author:\r\n\r\n\r\nError # 68 \r\n\r\n\r\n\r\n"
                                "\r\nDevice unavailable in line No line number in module TIERCOPY at address " +
                                outside.output.substr(outside.output.size() - 11));
}

}  // namespace
