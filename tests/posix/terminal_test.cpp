// The program on a real terminal (tmux, 80 x 25).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/example_node.hpp"
#include "support/node_dir.hpp"
#include "posix/tmux_terminal.hpp"

using namespace tiercopy::testing;

namespace {

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxTerminal::available()) GTEST_SKIP() << "tmux is not installed or cannot start here: terminal tests skipped";
    buildExampleNode(dir);
  }
  // Fills the screen first, so that clearing it shows; writes the exit
  // status to DONE when the program has ended.
  std::string command(const std::string& redirections = "") const {
    // The sleep keeps the terminal's command alive after the program ends, so the screen can still
    // be read. DONE lands in the node directory because of the cd, and it appears only after the
    // program has exited, so the tests wait for it before they compare.
    return "seq 1 40; cd " + dir.path() + " && " TIERCOPY_BINARY " " + redirections +
           "; echo $? > DONE; exec sleep 600";
  }
  std::vector<std::string> blankRows(std::size_t from) const {
    // The argument must not exceed 25, or the unsigned subtraction wraps round to a huge count.
    return std::vector<std::string>(25 - from, "");
  }
  NodeDir dir;
};

TEST_F(Terminal, ACompleteRunShowsThreeLinesOnAClearedScreen) {
  TmuxTerminal terminal(command());
  ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
  auto screen = terminal.screen();
  ASSERT_EQ(screen.size(), 25u);
  std::vector<std::string> expected{kBanner, kWriting, kTermination};
  auto rest = blankRows(3);
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(screen, expected);
  // Rows and columns count from 1: three line ends from the top row leave the cursor at the start
  // of row 4.
  EXPECT_EQ(terminal.cursor(), (std::pair{4, 1}));
  EXPECT_EQ(dir.read("DONE"), "0\n");
}

TEST_F(Terminal, TheTrapsLinesFollowTheBanner) {
  dir.writePcboardSys(0);
  TmuxTerminal terminal(command());
  ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
  // These are eight rows, so the cursor ends on row 9. The program writes a blank after the
  // number, which the screen rows come without; the check of the log below does include it.
  std::vector<std::string> expected{kBanner, "An error has occurred, please notify the author:", "", "",
                                    "Error # 63", "", "", ""};
  auto rest = blankRows(expected.size());
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(terminal.screen(), expected);
  EXPECT_EQ(terminal.cursor(), (std::pair{9, 1}));
  EXPECT_EQ(dir.read("TIERCOPY.ERR")->substr(61, 11), "Error # 63 ");
}

TEST_F(Terminal, TheFatalPathWaitsForOneKeyOnAConsole) {
  dir.writePcboardSys(0);
  // A log that cannot be written makes the trap itself fail, and that failure is what leads to the
  // fatal path.
  dir.write("TIERCOPY.ERR", "");
  dir.makeReadOnly("TIERCOPY.ERR");
  TmuxTerminal terminal(command());
  // However slow the machine, the prompt comes, and then the run waits.
  ASSERT_TRUE(terminal.waitForRow(12, "Hit any key to return to system", 10000));
  ASSERT_FALSE(waitForFile(dir.file("DONE"), 500)) << "it must wait for a key";
  auto screen = terminal.screen();
  EXPECT_EQ(screen[4], "Error # 63");
  // The report starts with a line end and is wider than the screen.
  EXPECT_EQ(screen[8], "");
  // The comparison stops after 76 characters, just ahead of the address. The rest of the report
  // runs on into screen[10], which goes unchecked, and a blank row then separates it from the
  // prompt.
  EXPECT_EQ(screen[9].substr(0, 76),
            "Path/File access error in line No line number in module TIERCOPY at address ");
  EXPECT_EQ(screen[11], "");
  EXPECT_EQ(screen[12], "Hit any key to return to system");
  terminal.sendKeys("x");
  ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
  EXPECT_EQ(dir.read("DONE"), "0\n");
  EXPECT_EQ(terminal.screen()[12], "Hit any key to return to system") << "the key is not echoed";
  EXPECT_EQ(terminal.screen()[13], "");
}

TEST_F(Terminal, NoKeyWaitWhenEitherStreamIsRedirected) {
  dir.writePcboardSys(0);
  dir.write("TIERCOPY.ERR", "");
  dir.makeReadOnly("TIERCOPY.ERR");
  {
    TmuxTerminal terminal(command("< /dev/null"));
    ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
    EXPECT_EQ(terminal.screen()[9].substr(0, 22), "Path/File access error");
    EXPECT_EQ(terminal.screen()[12], "") << "no key prompt";
  }
  ::unlink(dir.file("DONE").c_str());
  {
    // DONE from the first run has just been removed; left in place, it would end the wait below
    // before this run had finished.
    TmuxTerminal terminal(command("> OUT.TXT"));
    ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
    EXPECT_EQ(dir.read("OUT.TXT")->find("Hit any key"), std::string::npos);
    EXPECT_NE(dir.read("OUT.TXT")->find("Path/File access error"), std::string::npos);
    auto screen = terminal.screen();
    EXPECT_EQ(screen, std::vector<std::string>(25, "")) << "the terminal is cleared and stays blank";
  }
}

}  // namespace

namespace {

TEST_F(Terminal, OnASmallScreenLineEndsScrollTheTextWindowOnly) {
  dir.writePcboardSys(0);
  TmuxTerminal terminal(command(), 80, 6);
  ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
  // Eight line ends in a window of five rows: the last four lines remain.
  EXPECT_EQ(terminal.screen(), (std::vector<std::string>{"Error # 63", "", "", "", "", ""}));
  // After eight line ends the cursor is on the ninth line, which is still empty and sits on row 5,
  // the last of the window. The sixth row lies outside the window and stays blank.
  EXPECT_EQ(terminal.cursor(), (std::pair{5, 1}));
}

TEST_F(Terminal, FortyColumnsWrapTheBanner) {
  TmuxTerminal terminal(command(), 40, 25);
  ASSERT_TRUE(waitForFile(dir.file("DONE"), 10000));
  auto screen = terminal.screen();
  ASSERT_GE(screen.size(), 6u);
  const std::string banner = kBanner;
  EXPECT_EQ(screen[0], banner.substr(0, 40));
  EXPECT_EQ(screen[1], banner.substr(40));
  EXPECT_EQ(screen[2], kWriting);
  // The termination line is 41 characters: its last full stop wraps alone.
  EXPECT_EQ(screen[3], std::string(kTermination).substr(0, 40));
  EXPECT_EQ(screen[4], ".");
  // The banner takes two rows, the writing line one and the termination line two, so the cursor
  // ends on row 6.
  EXPECT_EQ(terminal.cursor(), (std::pair{6, 1}));
}

}  // namespace
