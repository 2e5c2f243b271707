// The error table of the documentation (docs/errors.tsv) against the real
// program: every number in it comes from a node damaged as its row says, and
// every row's message is the program's own text for that number.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/failures/messages.hpp"
#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"
#include "posix/other_process.hpp"

using namespace tiercopy::testing;

namespace {

struct Row {
  std::string message;
  std::string cause;
};

std::map<int, Row> loadTable() {
  std::ifstream in(TIERCOPY_ERROR_TABLE);
  std::map<int, Row> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    // Number, message, cause, fix, then the hosts' notes (empty ones may be cut off).
    if (fields.size() >= 4) rows[std::stoi(fields[0])] = {fields[1], fields[2]};
  }
  return rows;
}

// A tmpfs mounted on a directory of the node for as long as it lives.
class Mount {
 public:
  Mount(const std::string& path, const std::string& options) : path_(path) {
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~Mount() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool mounted() const { return mounted_; }
  bool makeReadOnly() const {
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Takes this process into a directory and deletes it there, as a node
// directory deleted under the host; the run inherits it as its working
// directory. Comes back at the end.
class InDeletedDirectory {
 public:
  explicit InDeletedDirectory(const std::string& path) : back_(std::filesystem::current_path()) {
    std::filesystem::create_directory(path);
    std::filesystem::current_path(path);
    std::filesystem::remove(path);
  }
  ~InDeletedDirectory() { std::filesystem::current_path(back_); }
  InDeletedDirectory(const InDeletedDirectory&) = delete;
  InDeletedDirectory& operator=(const InDeletedDirectory&) = delete;

 private:
  std::filesystem::path back_;
};

// What a fixture leaves alive while the program runs (a lock, a mount).
struct Held {
  std::vector<std::unique_ptr<LockHolder>> locks;
  std::vector<std::unique_ptr<Mount>> mounts;
  std::unique_ptr<InDeletedDirectory> deleted;
  bool skipped = false;
};

struct Fixture {
  int number;
  const char* what;
  bool writing;  // the run fails after "Writing new Security file..."
  std::function<void(NodeDir&, Held&, std::map<std::string, std::string>&, std::string&)> make;
  // No drive holds the node directory, so the log cannot be written either:
  // the fatal report follows the trap's lines.
  bool unlogged = false;
};

using Env = std::map<std::string, std::string>;

std::string lfOnly(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

std::string pcboardDatOfLines(int count) {
  std::string dat;
  for (int line = 1; line <= count; ++line) dat += line == 25 ? "SEC\\\r\n" : "line\r\n";
  return dat;
}

void templatesOnMount(NodeDir& dir, Held& held, const std::string& options, std::size_t memberBytes) {
  ::unlink(dir.file("SEC/VISITOR.TXT").c_str());
  ::unlink(dir.file("SEC/SUPPORT.TXT").c_str());
  ::unlink(dir.file("SEC/SYSOP.TXT").c_str());
  ::unlink(dir.file("SEC/MEMBER.TXT").c_str());
  held.mounts.push_back(std::make_unique<Mount>(dir.file("SEC"), options));
  if (!held.mounts.back()->mounted()) {
    held.skipped = true;
    return;
  }
  std::string line = "A line of the member template, forty-odd bytes\r\n";
  std::string member;
  while (member.size() < memberBytes) member += line;
  dir.write("SEC/MEMBER.TXT", member);
}

// The caller is record 2, level 20, who gets MEMBER.TXT as SEC\20.
const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> all{
      {5, "a template line of 40,000 bytes", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("SEC/MEMBER.TXT", std::string(40000, 'x') + "\r\n"); }},
      {5, "a PCBOARD.DAT line of 40,000 bytes", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat(std::string(40000, 'x'), "USERS"); }},
      {5, "a TIERCOPY.CFG field of 40,000 bytes", false,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("TIERCOPY.CFG", "1\r\n" + std::string(40000, 'A') + ",10\r\n");
       }},
      {6, "a level beyond single precision", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "1\r\n\"MEMBER.TXT\",1E39\r\n"); }},
      {6, "a count below -32768", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "-40000\r\n"); }},
      {9, "a negative count", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "-3\r\n"); }},
      {13, "a count of 40000%", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "40000%\r\n"); }},
      {68, "a node directory deleted while the host is in it", false,
       [](NodeDir& d, Held& h, Env&, std::string& where) {
         h.deleted = std::make_unique<InDeletedDirectory>(d.file("GONE"));
         where = ".";
       },
       true},
      {52, "an empty line 29", false, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SEC\\", ""); }},
      {52, "OLDFILE.$$$ starting with an empty line", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "\r\nSEC\\20\r\n"); }},
      {53, "no PCBOARD.DAT", false,
       [](NodeDir& d, Held&, Env&, std::string&) { ::unlink(d.file("PCBOARD.DAT").c_str()); }},
      {53, "the chosen template missing", true,
       [](NodeDir& d, Held&, Env&, std::string&) { ::unlink(d.file("SEC/MEMBER.TXT").c_str()); }},
      {57, "a template whose reads fail with an I/O error", true,
       [](NodeDir& d, Held&, Env&, std::string&) {
         ::unlink(d.file("SEC/MEMBER.TXT").c_str());
         ASSERT_EQ(::symlink("/proc/self/mem", d.file("SEC/MEMBER.TXT").c_str()), 0);
       }},
      {61, "a security directory on a disk that fills", true,
       [](NodeDir& d, Held& h, Env&, std::string&) { templatesOnMount(d, h, "size=32k", 20000); }},
      {62, "PCBOARD.DAT of 28 lines", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("PCBOARD.DAT", pcboardDatOfLines(28)); }},
      {62, "PCBOARD.DAT with LF line ends", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("PCBOARD.DAT", lfOnly(*d.read("PCBOARD.DAT"))); }},
      {62, "TIERCOPY.CFG with LF line ends", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", lfOnly(*d.read("TIERCOPY.CFG"))); }},
      {62, "TIERCOPY.CFG with fewer entries than its count", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "3\r\n\"MEMBER.TXT\",20\r\n"); }},
      {62, "OLDFILE.$$$ holding only an end-of-text mark", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "\x1a"); }},
      {63, "no PCBOARD.SYS", false,
       [](NodeDir& d, Held&, Env&, std::string&) { ::unlink(d.file("PCBOARD.SYS").c_str()); }},
      {63, "an empty PCBOARD.SYS", false, [](NodeDir& d, Held&, Env&, std::string&) { d.write("PCBOARD.SYS", ""); }},
      {63, "PCBOARD.SYS naming record 0", false, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardSys(0); }},
      {63, "PCBOARD.SYS naming record 32768", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardSys(0x8000); }},
      {64, "OLDFILE.$$$ naming a wildcard", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "SEC\\*\r\n"); }},
      {64, "OLDFILE.$$$ with an LF line end", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("OLDFILE.$$$", "SEC\\10\n"); }},
      {64, "a template name with a +", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "1\r\n\"MEM+BER.TXT\",20\r\n"); }},
      {64, "a template name with nine characters before its point", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.write("TIERCOPY.CFG", "1\r\n\"MEMBERLONG.TXT\",20\r\n"); }},
      {64, "line 25 with a +", true, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SE+C\\", "USERS"); }},
      {64, "line 29 with a *", false, [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SEC\\", "US*RS"); }},
      {67, "a security directory on a disk with no free inode", true,
       [](NodeDir& d, Held& h, Env&, std::string&) { templatesOnMount(d, h, "nr_inodes=2", 100); }},
      {68, "drive C: mapped to a folder that does not hold the node", false,
       [](NodeDir& d, Held&, Env& env, std::string&) {
         d.mkdir("ELSEWHER");
         env["TIERCOPY_DRIVE_C"] = d.file("ELSEWHER");
       },
       true},
      {68, "a node directory whose name has no DOS form", false,
       [](NodeDir& d, Held&, Env&, std::string& where) {
         d.mkdir("my.node.dir");
         where = d.file("my.node.dir");
       },
       true},
      {70, "another process locking the caller's record", false,
       [](NodeDir& d, Held& h, Env&, std::string&) {
         h.locks.push_back(std::make_unique<LockHolder>(d.file("USERS"), 400, 400, true));
       }},
      {70, "a security directory on a read-only disk", true,
       [](NodeDir& d, Held& h, Env&, std::string&) {
         templatesOnMount(d, h, "size=64k", 100);
         if (!h.skipped && !h.mounts.back()->makeReadOnly()) h.skipped = true;
       }},
      {75, "a read-only PCBOARD.SYS", false, [](NodeDir& d, Held&, Env&, std::string&) { d.makeReadOnly("PCBOARD.SYS"); }},
      {75, "a read-only users file", false, [](NodeDir& d, Held&, Env&, std::string&) { d.makeReadOnly("USERS"); }},
      {75, "a read-only TIERCOPY.CFG", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.makeReadOnly("TIERCOPY.CFG"); }},
      {75, "a read-only OLDFILE.$$$", false,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("OLDFILE.$$$", "");
         d.makeReadOnly("OLDFILE.$$$");
       }},
      {75, "a read-only previous security file", false,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("OLDFILE.$$$", "SEC\\10\r\n");
         d.write("SEC/10", "previous\r\n");
         d.makeReadOnly("SEC/10");
       }},
      {75, "a read-only security file", true,
       [](NodeDir& d, Held&, Env&, std::string&) {
         d.write("SEC/20", "kept\r\n");
         d.makeReadOnly("SEC/20");
       }},
      {75, "a directory named as the security file", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.mkdir("SEC/20"); }},
      {76, "a security directory that does not exist", true,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("NOSUCH\\", "USERS"); }},
      {76, "a users file in a directory that does not exist", false,
       [](NodeDir& d, Held&, Env&, std::string&) { d.writePcboardDat("SEC\\", "NOSUCH\\USERS"); }},
      {76, "line 25 on a drive that is not mapped", true,
       [](NodeDir& d, Held&, Env& env, std::string&) {
         d.writePcboardDat("D:\\SEC\\", "C:\\USERS");
         env["TIERCOPY_DRIVE_C"] = d.path();
       }},
  };
  return all;
}

std::string trapped(int number, bool writing) {
  return std::string(kBanner) + "\r\n" + (writing ? std::string(kWriting) + "\r\n" : "") +
         "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

TEST(ErrorTable, EveryRowHasAFixtureAndEveryFixtureARow) {
  const auto table = loadTable();
  ASSERT_FALSE(table.empty()) << "cannot read " << TIERCOPY_ERROR_TABLE;
  std::set<int> rows;
  for (const auto& [number, row] : table) rows.insert(number);
  std::set<int> made;
  for (const auto& fixture : fixtures()) made.insert(fixture.number);
  EXPECT_EQ(rows, made);
}

TEST(ErrorTable, EachMessageIsTheProgramsText) {
  for (const auto& [number, row] : loadTable()) {
    EXPECT_EQ(row.message, tiercopy::runtime::messageText(static_cast<std::uint16_t>(number))) << number;
  }
}

class ErrorTableRun : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ErrorTableRun, TheNodeGivesItsNumberOnTheConsoleAndInTheLog) {
  const Fixture& fixture = fixtures()[GetParam()];
  const auto table = loadTable();
  ASSERT_TRUE(table.count(fixture.number)) << fixture.number << " is not in the table";
  NodeDir dir;
  buildExampleNode(dir, 2);
  Held held;
  Env env;
  std::string where = dir.path();
  fixture.make(dir, held, env, where);
  if (held.skipped) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const std::string log = where + "/TIERCOPY.ERR";

  BinaryRun run = runBinary(where, env);
  EXPECT_EQ(run.status, 0);
  const std::string trap = trapped(fixture.number, fixture.writing);
  if (fixture.unlogged) {
    const std::string report = "\r\n" + table.at(fixture.number).message +
                               " in line No line number in module TIERCOPY at address XXXX:XXXX\r\n";
    ASSERT_EQ(run.output.size(), trap.size() + report.size()) << run.output;
    EXPECT_EQ(run.output.substr(0, trap.size()), trap) << fixture.what;
    EXPECT_EQ(run.output.substr(trap.size(), report.size() - 11), report.substr(0, report.size() - 11));
    EXPECT_FALSE(dir.exists("TIERCOPY.ERR"));
    return;
  }
  EXPECT_EQ(run.output, trap) << fixture.what;
  const std::string entry = readHostFile(log);
  ASSERT_EQ(entry.size(), 61u + 11u + std::to_string(fixture.number).size() + 64u) << entry;
  EXPECT_EQ(entry.substr(61), "Error # " + std::to_string(fixture.number) + " \r\n" + std::string(62, '*') + "\r\n");
}

std::string nameOf(const ::testing::TestParamInfo<std::size_t>& info) {
  const Fixture& fixture = fixtures()[info.param];
  std::string name = "E" + std::to_string(fixture.number) + "_";
  for (const char* c = fixture.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ErrorTableRun, ::testing::Range<std::size_t>(0, fixtures().size()), nameOf);

// The message itself reaches the console only in the fatal report, which a
// read-only log gives: there it must be the table's text for 75.
TEST(ErrorTable, TheFatalReportShowsTheTablesMessage) {
  const auto table = loadTable();
  ASSERT_TRUE(table.count(75));
  NodeDir dir;
  buildExampleNode(dir, 0);
  dir.write("TIERCOPY.ERR", "");
  dir.makeReadOnly("TIERCOPY.ERR");
  BinaryRun run = runBinary(dir.path());
  EXPECT_NE(run.output.find("\r\n" + table.at(75).message + " in line No line number in module TIERCOPY at address "),
            std::string::npos)
      << run.output;
}

}  // namespace
