// Whole runs in-process: real files in a node directory, a screen model,
// captured standard output and a fixed clock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/error_trap.hpp"
#include "control/run_state.hpp"
#include "support/example_node.hpp"
#include "support/fake_platform.hpp"
#include "support/node_dir.hpp"
#include "support/open_descriptors.hpp"
#include "support/tiny_disk.hpp"

using namespace tiercopy::testing;

namespace {

const std::vector<std::string> kTrapLines(int number) {
  return {"An error has occurred, please notify the author:", "", "", "Error # " + std::to_string(number), "", "", ""};
}

std::string trapBytes(int number) {
  return "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

class Run : public ::testing::Test {
 protected:
  NodeDir dir;
  std::unique_ptr<TestHost> host;

  void SetUp() override { buildExampleNode(dir); }

  int run(bool console = true) {
    host = std::make_unique<TestHost>(dir.path(), console, console);
    int before = openDescriptors();
    int status = host->run();
    EXPECT_EQ(openDescriptors(), before) << "every host handle is closed";
    EXPECT_TRUE(host->screen.finished);
    return status;
  }
  std::vector<std::string> rows(int count) const {
    std::vector<std::string> result;
    for (int r = 1; r <= count; ++r) result.push_back(host->screen.row(r));
    return result;
  }
  // The screen after a failure: the lines before the trap, then its seven.
  void expectTrapScreen(const std::vector<std::string>& before, int number) {
    auto expected = before;
    for (const auto& line : kTrapLines(number)) expected.push_back(line);
    int count = static_cast<int>(expected.size());
    EXPECT_EQ(rows(count), expected);
    EXPECT_EQ(host->screen.cursorAt, (std::pair{count + 1, 1}));
    EXPECT_EQ(host->screen.row(count + 1), "");
  }
  // A failed run: the trap's screen, one log entry, OLDFILE.$$$ unchanged.
  void expectFailedRun(int number, bool wroteHeader = false) {
    std::vector<std::string> before{kBanner};
    if (wroteHeader) before.emplace_back(kWriting);
    expectTrapScreen(before, number);
    EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(number));
    EXPECT_EQ(host->keyboard.waits, 0) << "the trap asks for no key";
    EXPECT_TRUE(host->streams.written.empty());
  }
};

TEST_F(Run, ACompleteRunWritesTheSecurityFileAndRecordsIt) {
  auto inputsBefore = std::vector{dir.read("PCBOARD.SYS"), dir.read("PCBOARD.DAT"), dir.read("USERS"),
                                  dir.read("TIERCOPY.CFG"), dir.read("SEC/MEMBER.TXT")};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rows(4), (std::vector<std::string>{kBanner, kWriting, kTermination, ""}));
  EXPECT_EQ(host->screen.cursorAt, (std::pair{4, 1}));
  EXPECT_EQ(host->screen.nonEmptyRows().size(), 3u);
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
  auto inputsAfter = std::vector{dir.read("PCBOARD.SYS"), dir.read("PCBOARD.DAT"), dir.read("USERS"),
                                 dir.read("TIERCOPY.CFG"), dir.read("SEC/MEMBER.TXT")};
  EXPECT_EQ(inputsAfter, inputsBefore);
  EXPECT_EQ(host->keyboard.waits, 0);
}

TEST_F(Run, RedirectedOutputIsTheThreeLinesExactly) {
  EXPECT_EQ(run(false), 0);
  EXPECT_EQ(host->streams.written,
            std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n");
  EXPECT_TRUE(host->screen.nonEmptyRows().empty()) << "the screen is cleared and stays blank";
  EXPECT_EQ(host->screen.clears, 2);
}

TEST_F(Run, EachCallerGetsTheTemplateOfTheirLevel) {
  const std::map<std::uint16_t, std::pair<std::string, std::string>> callers = {
      {1, {"110", "SYSOP.TXT"}}, {2, {"20", "MEMBER.TXT"}}, {3, {"10", "VISITOR.TXT"}},
      {4, {"50", "SUPPORT.TXT"}}, {5, {"0", "VISITOR.TXT"}}};
  std::string previous;
  for (const auto& [record, expected] : callers) {
    dir.writePcboardSys(record);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(dir.read("SEC/" + expected.first), exampleTemplate(expected.second)) << record;
    EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\" + expected.first + "\r\n");
    if (!previous.empty()) {
      EXPECT_FALSE(dir.exists("SEC/" + previous)) << "the previous file is deleted";
    }
    previous = expected.first;
  }
}

TEST_F(Run, AMissingConfigurationEndsQuietlyAfterTheCleanUp) {
  dir.write("SEC/99", "previous");
  dir.write("OLDFILE.$$$", "SEC\\99\r\n");
  ::unlink(dir.file("TIERCOPY.CFG").c_str());
  ::unlink(dir.file("PCBOARD.SYS").c_str());
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rows(2), (std::vector<std::string>{kBanner, ""}));
  EXPECT_EQ(host->screen.cursorAt, (std::pair{2, 1}));
  EXPECT_EQ(dir.read("TIERCOPY.CFG"), "0\r\n");
  EXPECT_FALSE(dir.exists("SEC/99"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\99\r\n") << "still names the deleted file";
  EXPECT_FALSE(dir.exists("PCBOARD.SYS")) << "no host file was opened";
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

struct HostFileCase {
  const char* what;
  std::function<void(const NodeDir&)> setUp;
  int number;
};

class HostFileFailures : public Run, public ::testing::WithParamInterface<HostFileCase> {};

TEST_P(HostFileFailures, EndInTheTrapWithTheirNumber) {
  dir.write("OLDFILE.$$$", "SEC\\OLD\r\n");
  GetParam().setUp(dir);
  EXPECT_EQ(run(), 0);
  expectFailedRun(GetParam().number);
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\OLD\r\n");
  EXPECT_FALSE(dir.exists("SEC/20"));
}

std::string datLines(int count) {
  std::string dat;
  for (int i = 1; i <= count; ++i) dat += (i == 25 ? "SEC\\" : i == 29 ? "USERS" : "x") + std::string("\r\n");
  return dat;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostFileFailures,
    ::testing::Values(
        HostFileCase{"record number 0", [](const NodeDir& d) { d.writePcboardSys(0); }, 63},
        HostFileCase{"record number 0x8000", [](const NodeDir& d) { d.writePcboardSys(0x8000); }, 63},
        HostFileCase{"record number 0xFFFF", [](const NodeDir& d) { d.writePcboardSys(0xFFFF); }, 63},
        HostFileCase{"no PCBOARD.DAT", [](const NodeDir& d) { ::unlink(d.file("PCBOARD.DAT").c_str()); }, 53},
        HostFileCase{"24 lines", [](const NodeDir& d) { d.write("PCBOARD.DAT", datLines(24)); }, 62},
        HostFileCase{"28 lines", [](const NodeDir& d) { d.write("PCBOARD.DAT", datLines(28)); }, 62},
        HostFileCase{"line 29 empty", [](const NodeDir& d) { d.writePcboardDat("SEC\\", ""); }, 52},
        HostFileCase{"users in a missing directory",
                     [](const NodeDir& d) { d.writePcboardDat("SEC\\", "NODIR\\USERS"); }, 76},
        HostFileCase{"users path with a plus", [](const NodeDir& d) { d.writePcboardDat("SEC\\", "US+RS"); }, 64},
        HostFileCase{"users file read-only", [](const NodeDir& d) { d.makeReadOnly("USERS"); }, 75},
        HostFileCase{"PCBOARD.SYS read-only", [](const NodeDir& d) { d.makeReadOnly("PCBOARD.SYS"); }, 75},
        HostFileCase{"OLDFILE.$$$ read-only, the first file operation",
                     [](const NodeDir& d) { d.makeReadOnly("OLDFILE.$$$"); }, 75}),
    [](const auto& testInfo) {
      std::string name;
      for (char c : std::string(testInfo.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(Run, AMissingPcboardSysIsLeftEmptyAndFailsWith63) {
  ::unlink(dir.file("PCBOARD.SYS").c_str());
  ::unlink(dir.file("USERS").c_str());
  EXPECT_EQ(run(), 0);
  expectFailedRun(63);
  EXPECT_EQ(dir.read("PCBOARD.SYS"), "");
  EXPECT_EQ(dir.read("USERS"), "") << "the users file was opened, and created";
}

TEST_F(Run, TheCallersRecordIsFoundByItsNumber) {
  // Record 5 lies at 1600; its level byte at 1707.
  std::string users(2000, '\0');
  users[1707] = 50;
  dir.write("USERS", users);
  dir.writePcboardSys(5);
  run();
  EXPECT_EQ(dir.read("SEC/50"), exampleTemplate("SUPPORT.TXT"));

  // Record 0x7FFF lies at (32767 - 1) * 400; a sparse file holds it.
  int fd = ::open(dir.file("USERS").c_str(), O_WRONLY | O_TRUNC);
  const char level = 110;
  ASSERT_EQ(::pwrite(fd, &level, 1, 32766L * 400 + 107), 1);
  ::close(fd);
  dir.writePcboardSys(0x7FFF);
  run();
  EXPECT_EQ(dir.read("SEC/110"), exampleTemplate("SYSOP.TXT"));
}

TEST_F(Run, AShortOrMissingUsersFileGivesLevelZero) {
  std::string users(400 + 50, 'u');
  users[107] = 110;
  dir.write("USERS", users);  // record 2 ends 50 bytes in
  run();
  EXPECT_EQ(dir.read("SEC/0"), exampleTemplate("VISITOR.TXT"));

  users = std::string(400 + 108, 'u');
  users[400 + 107] = 50;
  dir.write("USERS", users);  // record 2 holds its level byte
  run();
  EXPECT_EQ(dir.read("SEC/50"), exampleTemplate("SUPPORT.TXT"));

  dir.writePcboardDat("SEC\\", "NEWUSERS");
  run();
  EXPECT_EQ(dir.read("NEWUSERS"), "");
  EXPECT_EQ(dir.read("SEC/0"), exampleTemplate("VISITOR.TXT"));
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

TEST_F(Run, ThePrefixIsTrimmedAndJoinedWithoutASeparator) {
  dir.writePcboardDat("   SEC\\  ", "USERS");
  run();
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");

  dir.writePcboardDat("S", "USERS");
  dir.write("SMEMBER.TXT", "joined\r\n");
  run();
  EXPECT_EQ(dir.read("S20"), "joined\r\n");
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "S20\r\n");
  EXPECT_FALSE(dir.exists("SEC/20")) << "the previous run's file was deleted";
}

TEST_F(Run, ThePreviousFileIsDeletedBeforeTheConfigurationIsRead) {
  dir.write("SEC/77", "old");
  dir.write("OLDFILE.$$$", "SEC\\77\r\nignored second line\r\n");
  dir.write("TIERCOPY.CFG", "1\r\nMISSING.TXT");
  run();
  expectFailedRun(62);
  EXPECT_FALSE(dir.exists("SEC/77"));
}

TEST_F(Run, APreviousFileAlreadyGoneIsNoFailure) {
  dir.write("OLDFILE.$$$", "SEC\\77\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(host->screen.row(3), kTermination);
  EXPECT_FALSE(dir.exists("SEC/77"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");
}

TEST_F(Run, BadPreviousFileRecords) {
  struct Case {
    std::string record;
    int number;
  };
  for (const auto& [record, number] : {Case{"\r\n", 52}, Case{"\x1a", 62}, Case{"SEC\\*\r\n", 64},
                                       Case{"NODIR\\20\r\n", 76}}) {
    dir.write("OLDFILE.$$$", record);
    ::unlink(dir.file("TIERCOPY.ERR").c_str());
    run();
    expectFailedRun(number);
    EXPECT_EQ(dir.read("OLDFILE.$$$"), record);
    EXPECT_TRUE(dir.exists("SEC/MEMBER.TXT")) << "nothing was deleted";
    EXPECT_EQ(dir.read("TIERCOPY.CFG")->substr(0, 1), "4");
  }
}

TEST_F(Run, AReadOnlyPreviousFileIsNotDeleted) {
  dir.write("SEC/77", "old");
  dir.makeReadOnly("SEC/77");
  dir.write("OLDFILE.$$$", "SEC\\77\r\n");
  run();
  expectFailedRun(75);
  EXPECT_EQ(dir.read("SEC/77"), "old");
}

TEST_F(Run, TheFirstRunEverCreatesThePreviousFileRecord) {
  ASSERT_FALSE(dir.exists("OLDFILE.$$$"));
  dir.write("TIERCOPY.CFG", "");
  run();
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "") << "created empty, unchanged by the early end";
  buildExampleNode(dir);
  run();
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");
}

struct TemplateCase {
  std::string content;
  std::string copy;
};

TEST_F(Run, TemplatesAreCopiedLineByLine) {
  for (const auto& [content, copy] : {
           TemplateCase{"A\r\nB", "A\r\nB\r\n"},
           TemplateCase{"A\nB\nC\n", "A\nB\nC\n\r\n"},
           TemplateCase{"A\r\n\x1a" "B\r\n", "A\r\n"},
           TemplateCase{std::string("A\0B\r\n\0C\r\n", 9), "AB\r\nC\r\n"},
           TemplateCase{"", ""},
           TemplateCase{"\r\n\r\n", "\r\n\r\n"},
           TemplateCase{std::string(2000, 'L') + "\r\n", std::string(2000, 'L') + "\r\n"},
       }) {
    dir.write("SEC/MEMBER.TXT", content);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(dir.read("SEC/20"), copy) << ::testing::PrintToString(content);
  }
}

TEST_F(Run, AMissingTemplateLeavesAnEmptySecurityFile) {
  dir.write("SEC/20", "from an earlier run");
  dir.write("OLDFILE.$$$", "SEC\\OLD\r\n");
  ::unlink(dir.file("SEC/MEMBER.TXT").c_str());
  run();
  expectFailedRun(53, true);
  EXPECT_EQ(dir.read("SEC/20"), "");
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\OLD\r\n");
}

TEST_F(Run, AnOverlongTemplateLineKeepsTheLinesCopiedBefore) {
  dir.write("SEC/MEMBER.TXT", "first\r\nsecond\r\n" + std::string(32767, 'x') + "\r\nlast\r\n");
  run();
  expectFailedRun(5, true);
  EXPECT_EQ(dir.read("SEC/20"), "first\r\nsecond\r\n");
}

TEST_F(Run, TheErrorLogIsCreatedAppendedAndWrittenOverFromAMark) {
  dir.writePcboardSys(0);
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63));
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63) + logEntry(63));
  dir.write("TIERCOPY.ERR", "old entry\r\n\x1a" + std::string(100, 'z'));
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), "old entry\r\n" + logEntry(63));
  std::string head = "head\r\n" + std::string(50, 'a');
  dir.write("TIERCOPY.ERR", head + "\x1a" + std::string(20, 'b') + "\x1a" + std::string(30, 'c'));
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), head + logEntry(63))
      << "written from the first mark within the last 128 bytes";
}

TEST_F(Run, TheLogReadsTheDateBeforeTheTime) {
  dir.writePcboardSys(0);
  host = std::make_unique<TestHost>(dir.path());
  host->clock.times = {{1999, 12, 31, 23, 59, 59, 99}, {2000, 1, 1, 0, 0, 0, 10}};
  host->run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63, "12-31-1999", "00:00:00"));
  EXPECT_EQ(host->clock.reads, 2);
}

TEST_F(Run, LogEntriesForOneTwoAndThreeDigitNumbers) {
  for (std::uint16_t number : {5, 53, 100, 255}) {
    ::unlink(dir.file("TIERCOPY.ERR").c_str());
    TestHost direct(dir.path());
    auto platform = direct.platform();
    tiercopy::control::Run state(platform);
    state.errorNumber = number;
    tiercopy::control::errorTrap(state);
    std::string entry = *dir.read("TIERCOPY.ERR");
    EXPECT_EQ(entry, logEntry(number));
    EXPECT_EQ(entry.size(), number < 10 ? 137u : number < 100 ? 138u : 139u);
  }
}

TEST_F(Run, TrapLinesGoToRedirectedOutputAsBytes) {
  dir.writePcboardSys(0);
  run(false);
  EXPECT_EQ(host->streams.written, std::string(kBanner) + "\r\n" + trapBytes(63));
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63));
}

TEST_F(Run, AReadOnlyLogTakesTheFatalPathAndWaitsForAKeyOnAConsole) {
  dir.writePcboardSys(0);
  dir.write("TIERCOPY.ERR", "kept\r\n");
  dir.makeReadOnly("TIERCOPY.ERR");
  EXPECT_EQ(run(true), 0);
  expectTrapScreen({kBanner}, 63);
  const std::string& out = host->streams.written;
  EXPECT_EQ(out.substr(0, 2 + 22), "\r\nPath/File access error");
  EXPECT_NE(out.find(" in line No line number in module TIERCOPY at address "), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 37), "\r\n\r\nHit any key to return to system\r\n");
  EXPECT_EQ(host->keyboard.waits, 1);
  EXPECT_EQ(host->keyboard.discards, 1);
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), "kept\r\n");

  run(false);
  EXPECT_EQ(host->streams.written.find("Hit any key"), std::string::npos);
  EXPECT_EQ(host->keyboard.waits, 0) << "no key wait when redirected";
}

class FullDiskRun : public Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    dir.mkdir("FULL");
    disk = std::make_unique<TinyDisk>(dir.file("FULL"), freeBytes);
    if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): full-disk test skipped";
    dir.writePcboardDat("FULL\\", "USERS");
  }
  std::size_t freeBytes = 4096;
  std::unique_ptr<TinyDisk> disk;
};

TEST_F(FullDiskRun, ADiskFullDuringTheCopyEndsInTheTrap) {
  // The template lives beside the disk that fills; a 10 KiB one cannot fit.
  std::string big;
  while (big.size() < 10000) big += "A line of the template, long enough to fill blocks.\r\n";
  dir.write("TEMPLATE.TXT", big);
  dir.write("TIERCOPY.CFG", "1\r\n..\\TEMPLATE.TXT,0\r\n");
  dir.write("OLDFILE.$$$", "FULL\\OLD\r\n");
  run();
  expectFailedRun(61, true);
  EXPECT_EQ(dir.read("FULL/20")->size(), 4096u) << "what fitted stays";
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "FULL\\OLD\r\n");
}

class FullDiskAtTheEnd : public FullDiskRun {
 protected:
  void SetUp() override {
    freeBytes = 0;
    FullDiskRun::SetUp();
  }
};

TEST_F(FullDiskAtTheEnd, AFinalBlockThatCannotBeWrittenTakesTheFatalPath) {
  // The security file's lines wait in its buffer when an overlong line fails;
  // the trap's close-all meets the full disk.
  dir.write("TEMPLATE.TXT", "first\r\n" + std::string(32767, 'x') + "\r\n");
  dir.write("TIERCOPY.CFG", "1\r\n..\\TEMPLATE.TXT,0\r\n");
  run(false);
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(5)) << "the entry is complete by then";
  const std::string& out = host->streams.written;
  EXPECT_EQ(out.substr(0, out.find("\r\nDisk full")),
            std::string(kBanner) + "\r\n" + kWriting + "\r\n" + trapBytes(5));
  EXPECT_NE(out.find("\r\nDisk full in line No line number in module TIERCOPY at address "),
            std::string::npos);
}

}  // namespace

namespace {

// A write-protected disk: a real tmpfs mounted read-only.
TEST_F(Run, AWriteProtectedSecurityDirectoryFailsWith70) {
  dir.mkdir("RO");
  if (::mount("tmpfs", dir.file("RO").c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root): write-protect test skipped";
  }
  dir.writePcboardDat("RO\\", "USERS");
  dir.write("TIERCOPY.CFG", "1\r\n..\\SEC\\MEMBER.TXT,0\r\n");
  run();
  ::umount2(dir.file("RO").c_str(), MNT_DETACH);
  expectFailedRun(70, true);
  EXPECT_FALSE(dir.exists("OLDFILE.$$$") && !dir.read("OLDFILE.$$$")->empty());
}

}  // namespace
