// The error table of the documentation (docs/errors.tsv) against the real
// program: every number in it comes from a node damaged as its row says, and
// every row's message is the program's own text for that number.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "posix/error_fixtures.hpp"
#include "runtime/failures/messages.hpp"
#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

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
    // Number, message, cause, fix, then the hosts' notes (empty ones may be cut
    // off); a Linux note that starts with "-" marks a number the Linux program
    // never gives on a node, such as the DOS program's 7.
    const bool linuxNever = fields.size() > 4 && fields[4].rfind("-", 0) == 0;
    if (fields.size() >= 4 && !linuxNever) rows[std::stoi(fields[0])] = {fields[1], fields[2]};
  }
  return rows;
}

std::string trapped(int number, bool writing) {
  return std::string(kBanner) + "\r\n" + (writing ? std::string(kWriting) + "\r\n" : "") +
         "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

// With TIERCOPY_DAMAGED_NODES set, each damaged node is copied there before
// its run, as NAME/, with NAME.info: the directory the run is in and the
// drive variables, paths below the node as @/..., and whether the fixture
// holds something alive (a lock, a mount, a deleted working directory) that
// a copy lacks.
void keepDamagedNode(std::size_t index, const MadeFixture& made) {
  const char* keep = std::getenv("TIERCOPY_DAMAGED_NODES");
  if (keep == nullptr) return;
  namespace fs = std::filesystem;
  const std::string& root = made.dir.path();
  const fs::path target = fs::path(keep) / fixtureTestName(index);
  fs::create_directories(target);
  fs::copy(root, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  auto below = [&](const std::string& path) {
    return path.compare(0, root.size(), root) == 0 ? "@" + path.substr(root.size()) : path;
  };
  std::ofstream info(target.string() + ".info");
  info << "where " << below(made.where) << "\n";
  for (const auto& [name, value] : made.env) info << "env " << name << " " << below(value) << "\n";
  const Held& held = made.held;
  info << "held " << (held.locks.empty() && held.mounts.empty() && !held.deleted ? 0 : 1) << "\n";
}

TEST(ErrorTable, EveryRowHasAFixtureAndEveryFixtureARow) {
  const auto table = loadTable();
  ASSERT_FALSE(table.empty()) << "cannot read " << TIERCOPY_ERROR_TABLE;
  std::set<int> rows;
  for (const auto& [number, row] : table) rows.insert(number);
  std::set<int> made;
  for (const auto& fixture : errorFixtures()) made.insert(fixture.number);
  EXPECT_EQ(rows, made);
}

TEST(ErrorTable, EachMessageIsTheProgramsText) {
  for (const auto& [number, row] : loadTable()) {
    EXPECT_EQ(row.message, tiercopy::runtime::messageText(static_cast<std::uint16_t>(number))) << number;
  }
}

class ErrorTableRun : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ErrorTableRun, TheNodeGivesItsNumberOnTheConsoleAndInTheLog) {
  const Fixture& fixture = errorFixtures()[GetParam()];
  const auto table = loadTable();
  ASSERT_TRUE(table.count(fixture.number)) << fixture.number << " is not in the table";
  MadeFixture made(fixture);
  if (made.held.skipped) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  keepDamagedNode(GetParam(), made);
  const NodeDir& dir = made.dir;
  const std::string& where = made.where;
  const Env& env = made.env;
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

std::string nameOf(const ::testing::TestParamInfo<std::size_t>& info) { return fixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Fixtures, ErrorTableRun, ::testing::Range<std::size_t>(0, errorFixtures().size()), nameOf);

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
