// Blanks that end a name or its extension are padding, as DOS takes them:
// the real program on real files finds the file without them, and creates a
// missing one without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

// One security level per users record, counted from 1, so record 2 has level 20. The list of chars
// keeps the closing zero as a fifth byte, where a C string would end at it.
const std::string kLevels{char(110), char(20), char(10), char(50), char(0)};

// The defaults describe the usual outcome: SEC/20 appears and, apart from OLDFILE.$$$, nothing
// else is made or deleted. A case overrides them where its padding leads to another result.
struct PaddedCase {
  const char* what;
  std::function<void(const NodeDir&)> setUp;
  const char* securityFile = "SEC/20";  // what the caller of record 2 gets
  std::set<std::string> created = {};   // besides the security file
  std::set<std::string> deleted = {};
};
void PrintTo(const PaddedCase& padded, std::ostream* out) { *out << padded.what; }

// Paths are relative with forward slashes and include directories, so a stray folder with blanks
// in its name shows up as well as a stray file.
std::set<std::string> entries(const NodeDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    names.insert(std::filesystem::relative(entry.path(), dir.path()).generic_string());
  }
  return names;
}

void usersAt(const NodeDir& d, const std::string& name, const std::string& line29) {
  d.remove("USERS");
  d.writeUsers(name, kLevels);
  d.writePcboardDat("SEC\\", line29);
}

// The second entry is the one for level 20, the caller of record 2, so the template name under
// test is the one that gets used.
void configNaming(const NodeDir& d, const std::string& memberTemplate) {
  d.write("TIERCOPY.CFG", "4\r\n\"VISITOR.TXT\",10\r\n\"" + memberTemplate +
                              "\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n");
}

class PaddedName : public ::testing::TestWithParam<PaddedCase> {};

TEST_P(PaddedName, LeadsToTheFileWithoutTheBlanks) {
  const PaddedCase& padded = GetParam();
  NodeDir dir;
  buildExampleNode(dir, 2);
  padded.setUp(dir);
  // Taken after setUp and before the run, so files the case itself plants count as expected and
  // the comparison shows just what the run changed.
  std::set<std::string> expected = entries(dir);
  // Stays empty where usersAt has put the users file under another name, which turns off the final
  // check.
  const std::string users = dir.exists("USERS") ? *dir.read("USERS") : "";

  BinaryRun run = runBinary(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n");
  expected.insert(padded.securityFile);
  expected.insert("OLDFILE.$$$");
  expected.insert(padded.created.begin(), padded.created.end());
  for (const std::string& name : padded.deleted) expected.erase(name);
  EXPECT_EQ(entries(dir), expected) << "no name with its blanks made, nothing else deleted";
  // The NEW case ends with SEC/0, so the comparison with the level 20 template does not apply to
  // it.
  if (std::string(padded.securityFile) == "SEC/20") {
    EXPECT_EQ(dir.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
  }
  if (!users.empty()) {
    EXPECT_EQ(dir.read("USERS"), users);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaddedName,
    ::testing::Values(
        PaddedCase{"line 29 ending in blanks", [](const NodeDir& d) { d.writePcboardDat("SEC\\", "USERS  "); }},
        PaddedCase{"line 29 with blanks after an eight-character name",
                   [](const NodeDir& d) { usersAt(d, "USERDATA", "USERDATA  "); }},
        PaddedCase{"line 29 with blanks after a short extension",
                   [](const NodeDir& d) { usersAt(d, "USERS.DA", "users.da  "); }},
        PaddedCase{"line 29 with blanks before its point",
                   [](const NodeDir& d) { usersAt(d, "USERS.DAT", "USERS  .DAT"); }},
        PaddedCase{"line 29 with a directory ending in blanks",
                   [](const NodeDir& d) {
                     d.mkdir("MAIN");
                     usersAt(d, "MAIN/USERS", "MAIN  \\USERS");
                   }},
        PaddedCase{"a template name ending in blanks",
                   [](const NodeDir& d) {
                     // Same bytes as MEMBER.TXT, so the content check in the test body holds for
                     // this name too.
                     d.write("SEC/MEMBER", exampleTemplate("MEMBER.TXT"));
                     configNaming(d, "MEMBER  ");
                   }},
        PaddedCase{"a template name with blanks before its point",
                   [](const NodeDir& d) { configNaming(d, "MEMBER  .TXT"); }},
        PaddedCase{"a missing users file named with blanks is made without them",
                   [](const NodeDir& d) { d.writePcboardDat("SEC\\", "NEW  "); }, "SEC/0", {"NEW"}},
        PaddedCase{"the previous security file named with blanks",
                   [](const NodeDir& d) {
                     d.write("SEC/110", "the previous caller's file\r\n");
                     d.write("OLDFILE.$$$", "SEC\\110  \r\n");
                   },
                   "SEC/20", {}, {"SEC/110"}}),
    [](const auto& paddedCase) {
      std::string name;
      for (char c : std::string(paddedCase.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
