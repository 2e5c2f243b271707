// Whole runs in-process, on the real host's files and in memory: a screen
// model, captured standard output and a fixed clock.
#include <ostream>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "control/error_trap.hpp"
#include "control/run_state.hpp"
#include "support/run_fixture.hpp"

using namespace tiercopy::testing;

namespace {

// Prepares a node directory, runs the whole program on it and reads back the screen, the captured
// output and the files. Within a test the directory stays the same from run to run, so a later run
// finds the OLDFILE.$$$, security file and log of the one before, and several tests rely on that
// or clear them by hand. A run returns 0 even when it ends in the trap, so failures are told by
// the trap's screen and log entry. The table of host file failures pairs its cases with the host
// kinds.
INSTANTIATE_TEST_SUITE_P(Hosts, Run, kHostKinds,
                         [](const auto& kind) { return hostKindName(kind.param); });

TEST_P(Run, ACompleteRunWritesTheSecurityFileAndRecordsIt) {
  // The inputs are read before and after because the run may only write SEC/20 and OLDFILE.$$$; a
  // change to any of these five fails the test.
  auto inputsBefore = std::vector{dir.read("PCBOARD.SYS"), dir.read("PCBOARD.DAT"), dir.read("USERS"),
                                  dir.read("TIERCOPY.CFG"), dir.read("SEC/MEMBER.TXT")};
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rows(4), (std::vector<std::string>{kBanner, kWriting, kTermination, ""}));
  // Each of the three lines ends with a line break, which leaves the cursor at the start of row 4.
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

// On a system with a version and break checking (DOS): below 2 the run
// ends at once without a word, below 2.10 it says so and runs no step; a
// run switches break checking off and gives back what it found.
TEST_P(Run, TheSystemVersionAndBreakCheckingBracketTheRun) {
  struct Case {
    unsigned version;
    bool checking;
    std::string output;
    std::vector<bool> settings;
  };
  const std::string complete = std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";
  const std::string requires210 = "\r\nRequires DOS 2.10 or later\r\n";
  // A version is the major number times 100 plus the minor, so 210 is 2.10. The values sit on both
  // sides of the two limits: 199 and 200, 209 and 210. The last case starts with checking off, so
  // the run sets it off twice: once for itself and once to restore it.
  for (const Case& c : {Case{100, true, "", {}}, Case{199, true, "", {}}, Case{200, false, requires210, {}},
                        Case{209, true, requires210, {}}, Case{210, true, complete, {false, true}},
                        Case{330, false, complete, {false, false}}}) {
    // What an earlier version left behind would hide that the versions below 2.10 write nothing,
    // so both files go before each pass.
    dir.remove("OLDFILE.$$$");
    dir.remove("SEC/20");
    host = std::make_unique<TestHost>(dir.files(), false, false);
    RecordedSystem system;
    system.systemVersion = c.version;
    system.checking = c.checking;
    // The host holds a pointer, so this object has to live until the run and the checks on it are
    // over.
    host->system = &system;
    EXPECT_EQ(host->run(), 0);
    EXPECT_EQ(host->streams.written, c.output) << c.version;
    EXPECT_EQ(system.settings, c.settings) << c.version;
    EXPECT_EQ(system.checking, c.checking) << c.version;
    EXPECT_EQ(dir.exists("OLDFILE.$$$"), c.version >= 210) << c.version;
    EXPECT_EQ(host->screen.finished, c.version >= 210) << "the display is left alone below 2.10";
  }
}

TEST_P(Run, RedirectedOutputIsTheThreeLinesExactly) {
  EXPECT_EQ(run(false), 0);
  EXPECT_EQ(host->streams.written,
            std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n");
  EXPECT_TRUE(host->screen.nonEmptyRows().empty()) << "the screen is cleared and stays blank";
  // The display is still cleared twice although all the text goes to the redirected stream.
  EXPECT_EQ(host->screen.clears, 2);
}

TEST_P(Run, EachCallerGetsTheTemplateOfTheirLevel) {
  // Maps a caller's record number to the level, which becomes the security file's name, and to the
  // template copied. Levels 10 and 0 share VISITOR.TXT.
  const std::map<std::uint16_t, std::pair<std::string, std::string>> callers = {
      {1, {"110", "SYSOP.TXT"}}, {2, {"20", "MEMBER.TXT"}}, {3, {"10", "VISITOR.TXT"}},
      {4, {"50", "SUPPORT.TXT"}}, {5, {"0", "VISITOR.TXT"}}};
  std::string previous;
  for (const auto& [record, expected] : callers) {
    dir.writePcboardSys(record);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(dir.read("SEC/" + expected.first), exampleTemplate(expected.second)) << record;
    EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\" + expected.first + "\r\n");
    // The first pass has no file to look for. After that, each run must delete what the one before
    // recorded: caller 2's run writes SEC/20 and removes caller 1's SEC/110.
    if (!previous.empty()) {
      EXPECT_FALSE(dir.exists("SEC/" + previous)) << "the previous file is deleted";
    }
    previous = expected.first;
  }
}

TEST_P(Run, AMissingConfigurationEndsQuietlyAfterTheCleanUp) {
  dir.write("SEC/99", "previous");
  dir.write("OLDFILE.$$$", "SEC\\99\r\n");
  dir.remove("TIERCOPY.CFG");
  // Opening a missing PCBOARD.SYS would create it empty, so its absence after the run shows that
  // the run ended before reaching it.
  dir.remove("PCBOARD.SYS");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rows(2), (std::vector<std::string>{kBanner, ""}));
  EXPECT_EQ(host->screen.cursorAt, (std::pair{2, 1}));
  EXPECT_EQ(dir.read("TIERCOPY.CFG"), "0\r\n");
  EXPECT_FALSE(dir.exists("SEC/99"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\99\r\n") << "still names the deleted file";
  EXPECT_FALSE(dir.exists("PCBOARD.SYS")) << "no host file was opened";
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

// One way to spoil the example node and the error number the run must then report.
struct HostFileCase {
  const char* what;
  std::function<void(const Node&)> setUp;
  int number;
};
// Its name in a test's output, not its bytes.
inline void PrintTo(const HostFileCase& c, std::ostream* out) { *out << c.what; }

class HostFileFailures : public RunWith<std::tuple<HostKind, HostFileCase>> {
 protected:
  const HostFileCase& failure() const { return std::get<1>(GetParam()); }
};

TEST_P(HostFileFailures, EndInTheTrapWithTheirNumber) {
  dir.write("OLDFILE.$$$", "SEC\\OLD\r\n");
  // The set-up follows the write because one case makes OLDFILE.$$$ read-only, and a later write
  // could be refused.
  failure().setUp(dir);
  EXPECT_EQ(run(), 0);
  expectFailedRun(failure().number);
  // The record keeps the earlier name because a new one is written only once the copy has
  // succeeded; these runs fail before that.
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\OLD\r\n");
  EXPECT_FALSE(dir.exists("SEC/20"));
}

std::string datLines(int count) {
  std::string dat;
  for (int i = 1; i <= count; ++i) dat += (i == 25 ? "SEC\\" : i == 29 ? "USERS" : "x") + std::string("\r\n");
  return dat;
}

// The record numbers lie just outside the accepted range of 1 to 0x7FFF. Read-only files fail with
// 75 even where the run leaves their bytes alone, as with USERS and PCBOARD.SYS.
INSTANTIATE_TEST_SUITE_P(
    Table, HostFileFailures,
    ::testing::Combine(kHostKinds, ::testing::Values(
        HostFileCase{"record number 0", [](const Node& d) { d.writePcboardSys(0); }, 63},
        HostFileCase{"record number 0x8000", [](const Node& d) { d.writePcboardSys(0x8000); }, 63},
        HostFileCase{"record number 0xFFFF", [](const Node& d) { d.writePcboardSys(0xFFFF); }, 63},
        HostFileCase{"no PCBOARD.DAT", [](const Node& d) { d.remove("PCBOARD.DAT"); }, 53},
        HostFileCase{"24 lines", [](const Node& d) { d.write("PCBOARD.DAT", datLines(24)); }, 62},
        HostFileCase{"28 lines", [](const Node& d) { d.write("PCBOARD.DAT", datLines(28)); }, 62},
        HostFileCase{"line 29 empty", [](const Node& d) { d.writePcboardDat("SEC\\", ""); }, 52},
        HostFileCase{"users in a missing directory",
                     [](const Node& d) { d.writePcboardDat("SEC\\", "NODIR\\USERS"); }, 76},
        HostFileCase{"users path with a plus", [](const Node& d) { d.writePcboardDat("SEC\\", "US+RS"); }, 64},
        HostFileCase{"users file read-only", [](const Node& d) { d.makeReadOnly("USERS"); }, 75},
        HostFileCase{"PCBOARD.SYS read-only", [](const Node& d) { d.makeReadOnly("PCBOARD.SYS"); }, 75},
        HostFileCase{"OLDFILE.$$$ read-only, the first file operation",
                     [](const Node& d) { d.makeReadOnly("OLDFILE.$$$"); }, 75})),
    [](const auto& failureCase) {
      std::string name = hostKindName(std::get<0>(failureCase.param)) + "_";
      // Blanks, points and dollar signs become underscores, since GoogleTest refuses them in a
      // test's name.
      for (char c : std::string(std::get<1>(failureCase.param).what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST_P(Run, AMissingPcboardSysIsLeftEmptyAndFailsWith63) {
  dir.remove("PCBOARD.SYS");
  // Removed as well, so that its return as an empty file shows the order: both files are opened
  // and created first, and only then is the missing record number refused.
  dir.remove("USERS");
  EXPECT_EQ(run(), 0);
  expectFailedRun(63);
  EXPECT_EQ(dir.read("PCBOARD.SYS"), "");
  EXPECT_EQ(dir.read("USERS"), "") << "the users file was opened, and created";
}

TEST_P(Run, TheCallersRecordIsFoundByItsNumber) {
  // Record 5 lies at 1600; its level byte at 1707.
  std::string users(2000, '\0');
  users[1707] = 50;
  dir.write("USERS", users);
  dir.writePcboardSys(5);
  run();
  EXPECT_EQ(dir.read("SEC/50"), exampleTemplate("SUPPORT.TXT"));

  // Record 0x7FFF lies at (32767 - 1) * 400.
  dir.writeAt("USERS", 32766u * 400 + 107, std::string(1, 110));
  // The highest number accepted. Its level byte lies at 32766 * 400 + 107 = 13106507, beyond what
  // 16-bit arithmetic could reach.
  dir.writePcboardSys(0x7FFF);
  run();
  EXPECT_EQ(dir.read("SEC/110"), exampleTemplate("SYSOP.TXT"));
}

TEST_P(Run, AShortOrMissingUsersFileGivesLevelZero) {
  std::string users(400 + 50, 'u');
  // The level in record 1 is a decoy: a run that read the wrong record would write SEC/110. Record
  // 2 starts at 400 and its level byte would be at 507, but the file ends at 450, so the level is
  // 0.
  users[107] = 110;
  dir.write("USERS", users);  // record 2 ends 50 bytes in
  run();
  EXPECT_EQ(dir.read("SEC/0"), exampleTemplate("VISITOR.TXT"));

  // 508 bytes, so the level byte at 507 is the last one in the file. A record cut short right
  // after it still counts.
  users = std::string(400 + 108, 'u');
  users[400 + 107] = 50;
  dir.write("USERS", users);  // record 2 holds its level byte
  run();
  EXPECT_EQ(dir.read("SEC/50"), exampleTemplate("SUPPORT.TXT"));

  // The new name leads to no file: the run creates it empty and goes on with level 0 instead of
  // failing.
  dir.writePcboardDat("SEC\\", "NEWUSERS");
  run();
  EXPECT_EQ(dir.read("NEWUSERS"), "");
  EXPECT_EQ(dir.read("SEC/0"), exampleTemplate("VISITOR.TXT"));
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
}

TEST_P(Run, ThePrefixIsTrimmedAndJoinedWithoutASeparator) {
  dir.writePcboardDat("   SEC\\  ", "USERS");
  run();
  EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");

  // Without a backslash the prefix runs straight into the name: "S" and "MEMBER.TXT" give
  // SMEMBER.TXT, and "S" and "20" give S20.
  dir.writePcboardDat("S", "USERS");
  dir.write("SMEMBER.TXT", "joined\r\n");
  run();
  EXPECT_EQ(dir.read("S20"), "joined\r\n");
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "S20\r\n");
  EXPECT_FALSE(dir.exists("SEC/20")) << "the previous run's file was deleted";
}

TEST_P(Run, ThePreviousFileIsDeletedBeforeTheConfigurationIsRead) {
  dir.write("SEC/77", "old");
  dir.write("OLDFILE.$$$", "SEC\\77\r\nignored second line\r\n");
  // Announces one entry but ends before its level, so loading the table fails with 62. SEC/77
  // being gone by then proves that the deletion came first.
  dir.write("TIERCOPY.CFG", "1\r\nMISSING.TXT");
  run();
  expectFailedRun(62);
  EXPECT_FALSE(dir.exists("SEC/77"));
}

// A name that leads to no file is passed over, and the run goes on to write its own record.
TEST_P(Run, APreviousFileAlreadyGoneIsNoFailure) {
  dir.write("OLDFILE.$$$", "SEC\\77\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(host->screen.row(3), kTermination);
  EXPECT_FALSE(dir.exists("SEC/77"));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\20\r\n");
}

TEST_P(Run, BadPreviousFileRecords) {
  struct Case {
    std::string record;
    int number;
  };
  for (const auto& [record, number] : {Case{"\r\n", 52}, Case{"\x1a", 62}, Case{"SEC\\*\r\n", 64},
                                       Case{"NODIR\\20\r\n", 76}}) {
    dir.write("OLDFILE.$$$", record);
    // Without this, the log would still hold the entry of the pass before.
    dir.remove("TIERCOPY.ERR");
    run();
    expectFailedRun(number);
    EXPECT_EQ(dir.read("OLDFILE.$$$"), record);
    // SEC\* would match the templates if the wildcard were carried out.
    EXPECT_TRUE(dir.exists("SEC/MEMBER.TXT")) << "nothing was deleted";
    EXPECT_EQ(dir.read("TIERCOPY.CFG")->substr(0, 1), "4");
  }
}

TEST_P(Run, AReadOnlyPreviousFileIsNotDeleted) {
  dir.write("SEC/77", "old");
  dir.makeReadOnly("SEC/77");
  dir.write("OLDFILE.$$$", "SEC\\77\r\n");
  run();
  expectFailedRun(75);
  EXPECT_EQ(dir.read("SEC/77"), "old");
}

TEST_P(Run, TheFirstRunEverCreatesThePreviousFileRecord) {
  ASSERT_FALSE(dir.exists("OLDFILE.$$$"));
  // An empty configuration ends the run early, after OLDFILE.$$$ has been opened and so created.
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

TEST_P(Run, TemplatesAreCopiedLineByLine) {
  // Only a carriage return ends a line: bare line feeds stay inside it, and a last line without an
  // end gains one. The copy stops at the byte 0x1A and drops zero bytes, which is why that string
  // is built with its length of 9. The literal is split after "\x1a" because the B after it would
  // be read as another hex digit.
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

TEST_P(Run, AMissingTemplateLeavesAnEmptySecurityFile) {
  dir.write("SEC/20", "from an earlier run");
  // Names another file, so the clean-up leaves SEC/20 alone. Its old text must then vanish because
  // the copy opens it for output before it finds the template missing.
  dir.write("OLDFILE.$$$", "SEC\\OLD\r\n");
  dir.remove("SEC/MEMBER.TXT");
  run();
  expectFailedRun(53, true);
  EXPECT_EQ(dir.read("SEC/20"), "");
  EXPECT_EQ(dir.read("OLDFILE.$$$"), "SEC\\OLD\r\n");
}

TEST_P(Run, AnOverlongTemplateLineKeepsTheLinesCopiedBefore) {
  // A line of 32767 characters is refused with 5, while one of 2000 is copied whole. The lines
  // before it are kept and "last" is never reached.
  dir.write("SEC/MEMBER.TXT", "first\r\nsecond\r\n" + std::string(32767, 'x') + "\r\nlast\r\n");
  run();
  expectFailedRun(5, true);
  EXPECT_EQ(dir.read("SEC/20"), "first\r\nsecond\r\n");
}

TEST_P(Run, TheErrorLogIsCreatedAppendedAndWrittenOverFromAMark) {
  dir.writePcboardSys(0);
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63));
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63) + logEntry(63));
  // The mark counts as the end of the log: the new entry is written over it and the 100 bytes
  // behind it are cut off.
  dir.write("TIERCOPY.ERR", "old entry\r\n\x1a" + std::string(100, 'z'));
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), "old entry\r\n" + logEntry(63));
  // The whole file is 56 + 1 + 20 + 1 + 30 = 108 bytes, so both marks lie within the last 128. The
  // entry must start at the first one, at offset 56, and not at the second.
  std::string head = "head\r\n" + std::string(50, 'a');
  dir.write("TIERCOPY.ERR", head + "\x1a" + std::string(20, 'b') + "\x1a" + std::string(30, 'c'));
  run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), head + logEntry(63))
      << "written from the first mark within the last 128 bytes";
}

TEST_P(Run, TheLogReadsTheDateBeforeTheTime) {
  dir.writePcboardSys(0);
  host = std::make_unique<TestHost>(dir.files());
  // The first reading is one second before midnight and the second just after it. The entry takes
  // its date from the first and its time from the second, so it mixes the two days.
  host->clock.times = {{1999, 12, 31, 23, 59, 59, 99}, {2000, 1, 1, 0, 0, 0, 10}};
  host->run();
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63, "12-31-1999", "00:00:00"));
  EXPECT_EQ(host->clock.reads, 2);
}

TEST_P(Run, LogEntriesForOneTwoAndThreeDigitNumbers) {
  for (std::uint16_t number : {5, 53, 100, 255}) {
    dir.remove("TIERCOPY.ERR");
    // Calls the trap directly with a prepared state, since whole runs would not produce all of
    // these numbers. The state uses the platform, which therefore has to outlive it.
    TestHost direct(dir.files());
    auto platform = direct.platform();
    tiercopy::control::Run state(platform);
    state.errorNumber = number;
    EXPECT_TRUE(tiercopy::control::errorTrap(state).ok());
    std::string entry = *dir.read("TIERCOPY.ERR");
    EXPECT_EQ(entry, logEntry(number));
    // Only the digits of the number vary in width, so the entry grows from 137 to 139 bytes.
    EXPECT_EQ(entry.size(), number < 10 ? 137u : number < 100 ? 138u : 139u);
  }
}

TEST_P(Run, TrapLinesGoToRedirectedOutputAsBytes) {
  dir.writePcboardSys(0);
  run(false);
  EXPECT_EQ(host->streams.written, std::string(kBanner) + "\r\n" + trapBytes(63));
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), logEntry(63));
}

TEST_P(Run, AReadOnlyLogTakesTheFatalPathAndWaitsForAKeyOnAConsole) {
  dir.writePcboardSys(0);
  dir.write("TIERCOPY.ERR", "kept\r\n");
  dir.makeReadOnly("TIERCOPY.ERR");
  EXPECT_EQ(run(true), 0);
  expectTrapScreen({kBanner}, 63);
  const std::string& out = host->streams.written;
  // The count is a line break and the 22 characters of the message. The address further on is not
  // compared.
  EXPECT_EQ(out.substr(0, 2 + 22), "\r\nPath/File access error");
  EXPECT_NE(out.find(" in line No line number in module TIERCOPY at address "), std::string::npos);
  // The last 37 characters are two line breaks, the 31 characters of the prompt and a closing line
  // break.
  EXPECT_EQ(out.substr(out.size() - 37), "\r\n\r\nHit any key to return to system\r\n");
  EXPECT_EQ(host->keyboard.waits, 1);
  EXPECT_EQ(host->keyboard.discards, 1);
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), "kept\r\n");

  run(false);
  // Read through the host again, as `out` was taken for the first run. A prompt here would leave a
  // redirected run waiting for a key.
  EXPECT_EQ(host->streams.written.find("Hit any key"), std::string::npos);
  EXPECT_EQ(host->keyboard.waits, 0) << "no key wait when redirected";
}

}  // namespace
