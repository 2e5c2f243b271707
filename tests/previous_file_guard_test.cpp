// The clean-up deletes what OLDFILE.$$$ names, unless the name leads to one
// of the files the run itself needs: then the run fails with 75 and deletes
// nothing. In memory and on the host's real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "control/program.hpp"
#include "support/faulty_files.hpp"
#include "support/run_fixture.hpp"

using namespace tiercopy::testing;

namespace {

// Puts a chosen name in OLDFILE.$$$, runs the program and compares a fixed list of files before
// and after. OwnFile takes names that lead to a needed file and expects the trap and an unchanged
// list; OtherFile takes names that at most resemble one and expects that file gone and the run
// complete. ReadOnce counts opens instead, through a recording layer over the host's files. The
// list leaves out TIERCOPY.ERR, since a guarded run must add to it, and holds paths that may not
// exist, such as MAIN/USERS, so that a file created by mistake shows too.
const char* const kWatched[] = {"PCBOARD.SYS",     "PCBOARD.DAT",    "TIERCOPY.CFG",    "USERS",
                                "MAIN/USERS",      "SEC/VISITOR.TXT", "SEC/MEMBER.TXT", "SEC/SUPPORT.TXT",
                                "SEC/SYSOP.TXT",   "SEC/20",          "OLDFILE.$$$"};

// A file that is not there is kept as an empty optional, not as an empty string, so comparing two
// of these maps catches creation and deletion as well as changed bytes.
std::map<std::string, std::optional<std::string>> watchedFiles(const Node& dir) {
  std::map<std::string, std::optional<std::string>> files;
  for (const char* name : kWatched) files[name] = dir.read(name);
  return files;
}

std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The cast to unsigned char comes first because std::tolower is undefined for most negative
// values, which a plain char can hold.
std::string lowerCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// An entry already in the log, so the guarded run must append. Where OLDFILE.$$$ names
// TIERCOPY.ERR itself, a deletion would lose this entry and fail the comparison.
const std::string kOldLog = logEntry(53, "03-06-1994", "09:00:00");

// The name is a function because the table is built before a test has its directory; only the
// running test can supply the DOS path.
struct GuardCase {
  const char* what;
  // The name OLDFILE.$$$ holds, given the node's DOS path.
  std::function<std::string(const std::string& node)> name;
  std::function<void(const Node&)> setUp = [](const Node&) {};
};
void PrintTo(const GuardCase& guardCase, std::ostream* out) { *out << guardCase.what; }

std::function<std::string(const std::string&)> relative(const char* name) {
  return [name](const std::string&) { return std::string(name); };
}

std::function<std::string(const std::string&)> full(const char* name) {
  return [name](const std::string& node) { return node + "\\" + name; };
}

// USERS moved to MAIN\USERS and line 29 naming it by its full name.
void usersInMain(const Node& d) {
  d.mkdir("MAIN");
  // A list of characters keeps the closing zero byte, where a C string literal would end at it.
  d.writeUsers("MAIN/USERS", std::string{char(110), char(20), char(10), char(50), char(0)});
  d.remove("USERS");
  d.writePcboardDat("SEC\\", d.dosPath() + "\\MAIN\\USERS");
}

class OwnFile : public RunWith<std::tuple<HostKind, GuardCase>> {
 protected:
  const GuardCase& guarded() const { return std::get<1>(GetParam()); }
};

TEST_P(OwnFile, IsNotDeletedAndTheRunFailsWith75) {
  // The set-up comes before the snapshot below, or its own removals and rewrites would count as
  // changes made by the run.
  guarded().setUp(dir);
  const std::string record = guarded().name(dir.dosPath()) + "\r\n";
  dir.write("OLDFILE.$$$", record);
  dir.write("TIERCOPY.ERR", kOldLog);
  const auto before = watchedFiles(dir);
  // The exit status is 0 even after the trap; the number 75 shows on the screen and in the log
  // alone.
  EXPECT_EQ(run(), 0);
  expectTrapScreen({kBanner}, 75);
  EXPECT_EQ(dir.read("TIERCOPY.ERR"), kOldLog + logEntry(75)) << "the log is kept and gains one entry";
  EXPECT_EQ(watchedFiles(dir), before) << "nothing deleted, created or changed";
  EXPECT_EQ(dir.read("OLDFILE.$$$"), record);
}

// The names vary what DOS ignores or resolves: letter case, slashes, blanks around the parts,
// point components, a full path, or a drive without a directory, as in "C:pcboard.sys". An
// extension counts for three characters, so pcboard.datx leads to PCBOARD.DAT. Comparing the text
// of the names would miss these.
INSTANTIATE_TEST_SUITE_P(
    Table, OwnFile,
    ::testing::Combine(kHostKinds, ::testing::Values(
        GuardCase{"PCBOARD.SYS", relative("PCBOARD.SYS")},
        GuardCase{"PCBOARD.SYS in lower case", relative("pcboard.sys")},
        GuardCase{"PCBOARD.SYS by its full name", full("PCBOARD.SYS")},
        GuardCase{"PCBOARD.SYS through the security directory", relative(".\\SEC\\..\\PcBoard.Sys")},
        GuardCase{"PCBOARD.SYS followed by a point component", relative("PCBOARD.SYS\\.")},
        GuardCase{"PCBOARD.SYS by its drive and no directory",
                  [](const std::string& node) { return node.substr(0, 2) + "pcboard.sys"; }},
        GuardCase{"PCBOARD.DAT", relative("PCBOARD.DAT")},
        GuardCase{"PCBOARD.DAT with a longer extension", relative("pcboard.datx")},
        GuardCase{"PCBOARD.DAT by its full name with slashes",
                  [](const std::string& node) { return withSlashes(node) + "/pcboard.dat"; }},
        GuardCase{"TIERCOPY.CFG", relative("tiercopy.cfg")},
        GuardCase{"TIERCOPY.CFG by its full name", full("TIERCOPY.CFG")},
        GuardCase{"TIERCOPY.CFG missing, not created", relative("TIERCOPY.CFG"),
                  [](const Node& d) { d.remove("TIERCOPY.CFG"); }},
        GuardCase{"TIERCOPY.ERR", relative("TIERCOPY.ERR")},
        GuardCase{"TIERCOPY.ERR in lower case by its full name",
                  [](const std::string& node) { return lowerCase(node) + "\\tiercopy.err"; }},
        GuardCase{"the users file", relative("USERS")},
        GuardCase{"the users file by its full name in lower case",
                  [](const std::string& node) { return lowerCase(node + "\\USERS"); }},
        GuardCase{"the users file line 29 names by its full name", relative("main\\users"), usersInMain},
        GuardCase{"the users file with blanks after its name", relative("USERS  ")},
        GuardCase{"PCBOARD.SYS with blanks before its point and after its extension", relative("PCBOARD .SYS  ")},
        GuardCase{"the caller's template with blanks before its point", relative("SEC\\MEMBER  .TXT")},
        GuardCase{"the users file, with the configuration missing", relative("USERS"),
                  [](const Node& d) { d.remove("TIERCOPY.CFG"); }},
        GuardCase{"the caller's template", relative("SEC\\MEMBER.TXT")},
        GuardCase{"another template in lower case", relative("sec\\visitor.txt")},
        GuardCase{"a template by its full name", full("SEC\\SYSOP.TXT")},
        GuardCase{"a template with slashes", relative("sec/support.txt")},
        GuardCase{"a template under a prefix with blanks", relative("SEC\\SUPPORT.TXT"),
                  [](const Node& d) { d.writePcboardDat("  SEC\\  ", "USERS"); }},
        GuardCase{"a template under a prefix given in full", relative("SEC\\MEMBER.TXT"),
                  [](const Node& d) { d.writePcboardDat(d.dosPath() + "\\SEC\\", "USERS"); }})),
    [](const auto& guardCase) {
      // GoogleTest allows letters, digits and underscores in a name, so "PCBOARD.SYS in lower
      // case" becomes PCBOARD_SYS_in_lower_case. Labels that differ in punctuation alone would
      // collide.
      std::string name = hostKindName(std::get<0>(guardCase.param)) + "_";
      for (char c : std::string(std::get<1>(guardCase.param).what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

struct DeletedCase {
  const char* what;
  const char* record;  // what OLDFILE.$$$ names
  const char* file;    // the file that is deleted
  const char* recorded = "SEC\\20";  // the new security file
  std::function<void(const Node&)> setUp = [](const Node&) {};
};
void PrintTo(const DeletedCase& deletedCase, std::ostream* out) { *out << deletedCase.what; }

class OtherFile : public RunWith<std::tuple<HostKind, DeletedCase>> {
 protected:
  const DeletedCase& deleted() const { return std::get<1>(GetParam()); }
};

TEST_P(OtherFile, IsDeletedAsEver) {
  // Runs first because the file written next may need a directory that it makes, as OLDSEC/20
  // does.
  deleted().setUp(dir);
  dir.write(deleted().file, "the previous caller's file\r\n");
  dir.write("OLDFILE.$$$", std::string(deleted().record) + "\r\n");
  auto before = watchedFiles(dir);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(rows(3), (std::vector<std::string>{kBanner, kWriting, kTermination}));
  EXPECT_FALSE(dir.exists(deleted().file));
  EXPECT_EQ(dir.read("OLDFILE.$$$"), std::string(deleted().recorded) + "\r\n");
  EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
  auto after = watchedFiles(dir);
  // These three paths are meant to change, so they leave both maps before the comparison. Erasing
  // a name that is not in the list, such as SEC/110, does nothing.
  for (const std::string& written : {std::string(deleted().file), std::string("SEC/20"), std::string("OLDFILE.$$$")}) {
    before.erase(written);
    after.erase(written);
  }
  EXPECT_EQ(after, before) << "nothing else deleted or changed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, OtherFile,
    ::testing::Combine(kHostKinds, ::testing::Values(
        DeletedCase{"the previous security file", "SEC\\110", "SEC/110"},
        DeletedCase{"the previous security file in lower case", "sec\\110", "SEC/110"},
        DeletedCase{"one under an earlier line 25", "OLDSEC\\20", "OLDSEC/20", "SEC\\20",
                    [](const Node& d) { d.mkdir("OLDSEC"); }},
        DeletedCase{"a template's name outside the prefix", "MEMBER.TXT", "MEMBER.TXT"},
        DeletedCase{"a name beside the users file", "USERS.BAK", "USERS.BAK"},
        DeletedCase{"a name beside PCBOARD.SYS", "PCBOARD.SY", "PCBOARD.SY"},
        DeletedCase{"a name beside a template", "SEC\\MEMBER.TX", "SEC/MEMBER.TX"},
        DeletedCase{"a template's name once line 25 names another directory", "SEC\\MEMBER.TXT", "SEC/MEMBER.TXT",
                    "NEWSEC\\20", [](const Node& d) {
                      d.mkdir("NEWSEC");
                      for (const char* name : {"VISITOR.TXT", "MEMBER.TXT", "SUPPORT.TXT", "SYSOP.TXT"}) {
                        d.write(std::string("NEWSEC/") + name, exampleTemplate(name));
                      }
                      d.writePcboardDat("NEWSEC\\", "USERS");
                    }})),
    [](const auto& deletedCase) {
      std::string name = hostKindName(std::get<0>(deletedCase.param)) + "_";
      for (char c : std::string(std::get<1>(deletedCase.param).what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// What the guard read whole serves the stages after it: a later run opens
// PCBOARD.DAT and the table for reading once each. A table with a count of 0
// ends the run with its channel open, so its load reads it itself.
class ReadOnce : public ::testing::TestWithParam<HostKind> {
 protected:
  // Runs the program once on a fresh node with the given table and returns how often the file was
  // opened for reading. OLDFILE.$$$ names an existing file, so the guard has a deletion to decide
  // on.
  int inputOpens(const std::string& table, const char* file) {
    auto node = makeNode(GetParam());
    buildExampleNode(*node);
    node->write("SEC/110", "the previous caller's file\r\n");
    node->write("OLDFILE.$$$", "SEC\\110\r\n");
    node->write("TIERCOPY.CFG", table);
    TestHost host(node->files(), false, false);
    FaultyFiles watched(host.files);
    // Built by hand so that the recording layer takes the place of the host's own files; the other
    // parts are the host's.
    tiercopy::platform::Platform platform{watched, host.screen, host.keyboard, host.clock, host.streams};
    EXPECT_EQ(tiercopy::control::runProgram(platform), 0);
    // Proves that the clean-up took place; without it the count would say nothing about the guard.
    EXPECT_FALSE(node->exists("SEC/110"));
    int opens = 0;
    for (const CallRecord& call : watched.calls()) {
      // The comparison adds 1 or 0. Matching the end of the path accepts the name with or without
      // a directory before it.
      opens += call.kind == CallKind::Open && call.opened.access == tiercopy::platform::Access::Read &&
               call.path.ends_with(file);
    }
    return opens;
  }
};

INSTANTIATE_TEST_SUITE_P(Hosts, ReadOnce, kHostKinds, [](const auto& kind) { return hostKindName(kind.param); });

TEST_P(ReadOnce, ALaterRunReadsEachInputOnce) {
  const std::string table = "2\r\n\"VISITOR.TXT\",10\r\n\"MEMBER.TXT\",20\r\n";
  EXPECT_EQ(inputOpens(table, "PCBOARD.DAT"), 1);
  EXPECT_EQ(inputOpens(table, "TIERCOPY.CFG"), 1);
}

// The table is opened twice here, by the guard and by the load, while PCBOARD.DAT stays at one
// open because the run ends before its own stage needs it.
TEST_P(ReadOnce, ATableOfNoEntriesIsReadAgainByItsLoad) {
  EXPECT_EQ(inputOpens("0\r\n", "TIERCOPY.CFG"), 2);
  EXPECT_EQ(inputOpens("0\r\n", "PCBOARD.DAT"), 1) << "the guard's read alone";
}

}  // namespace
