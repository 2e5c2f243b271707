// The check predicts the error number of every hostile node the program's
// own tests make: the damaged nodes of the error table and the hostile
// inputs (random bytes, long lines and fields, a full users file, a binary
// template, every byte in line 25). The real program then runs on the same
// node and must end with that number.
#include <ostream>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>

#include "check/broken_nodes.hpp"
#include "check/check_run.hpp"
#include "posix/error_fixtures.hpp"
#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

// Gives the number in the first "Error # N " of the console text, or 0 when there is none, so a
// run that reports no error compares equal to a predicted 0.
int errorShown(const std::string& console) {
  std::smatch match;
  return std::regex_search(console, match, std::regex("Error # ([0-9]+) ")) ? std::stoi(match[1].str()) : 0;
}

// The check goes first, because it must judge the node before the real program has worked on it.
// Its environment is nodeEnvironment() with the entries of env laid over it, while the run gets
// env alone. A check status of 2 leaves this helper at once, and the program is not started.
void expectThePrediction(const std::string& where, const Env& env) {
  Env checkEnv = nodeEnvironment();
  for (const auto& [name, value] : env) checkEnv[name] = value;
  CheckRun check = runCheck(where, {"--json"}, checkEnv);
  ASSERT_NE(check.status, 2) << check.errors;
  // The number is compared as text, and a report without one fails the comparison even when the
  // run shows no error, since an empty optional does not equal "0".
  const auto predicted = jsonNumber(jsonRun(check.output), "error");
  BinaryRun run = runBinary(where, env);
  EXPECT_EQ(predicted, std::to_string(errorShown(run.output))) << run.output;
}

class ErrorTableNode : public ::testing::TestWithParam<std::size_t> {};

// The parameter is an index into errorFixtures(), which also picks the test's name. The made
// fixture stays in scope until the run has ended.
TEST_P(ErrorTableNode, ThePredictedNumberIsTheRuns) {
  MadeFixture made(errorFixtures()[GetParam()]);
  if (made.held.skipped) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  expectThePrediction(made.where, made.env);
}

std::string fixtureName(const ::testing::TestParamInfo<std::size_t>& info) { return fixtureTestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Hostile, ErrorTableNode, ::testing::Range<std::size_t>(0, errorFixtures().size()),
                         fixtureName);

// One kind of damage, applied to a finished example node. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct HostileCase {
  std::string name;
  std::function<void(const NodeDir&)> make;
};
// Its name in a test's output, not its bytes.
inline void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases;
  for (int round = 0; round < 8; ++round) {
    cases.push_back({"random_configuration_" + std::to_string(round), [round](const NodeDir& d) {
                       std::mt19937 random(20261222);
                       std::string noise(1 << 20, '\0');
                       // The generator starts from the same seed in each case and refills the
                       // whole mebibyte round + 1 times, keeping the last filling. Round 0 writes
                       // the first 1048576 draws and round 2 the third such block, so a case gives
                       // the same bytes when it is run alone.
                       for (int each = 0; each <= round; ++each) {
                         for (auto& byte : noise) byte = static_cast<char>(random());
                       }
                       d.write("TIERCOPY.CFG", noise);
                     }});
  }
  cases.push_back({"forty_thousand_byte_field", [](const NodeDir& d) {
                     d.write("TIERCOPY.CFG", "1\r\n" + std::string(40000, 'A') + ",10\r\n");
                   }});
  // "SEC\" adds 4 bytes to the blanks, so the two lines are 32766 and 32767 bytes long.
  for (int blanks : {32762, 32763}) {
    cases.push_back({"line_25_of_" + std::to_string(blanks + 4) + "_bytes", [blanks](const NodeDir& d) {
                       d.writePcboardDat("SEC\\" + std::string(static_cast<std::size_t>(blanks), ' '), "USERS");
                     }});
  }
  cases.push_back({"users_file_of_32767_records", [](const NodeDir& d) {
                     std::string users(32767u * 400u, 'u');
                     // Record 32767, the last, starts at byte 32766 * 400 = 13106400. Only its
                     // byte at offset 107 is set to 50; the rest of the file is the letter u.
                     users[32766u * 400u + 107u] = 50;
                     d.write("USERS", users);
                     d.writePcboardSys(0x7FFF);
                   }});
  cases.push_back({"binary_template", [](const NodeDir& d) {
                     std::string binary;
                     for (int byte = 0; byte < 256; ++byte) binary += static_cast<char>(byte);
                     d.write("SEC/MEMBER.TXT", binary + binary);
                   }});
  // The byte takes the place of the third letter of the directory: 67 gives "SEC\", the example's
  // own line, and 66 gives "SEB\". The lambda copies the byte, since it runs long after the loop
  // has ended.
  for (int byte = 1; byte <= 255; ++byte) {
    cases.push_back({"line_25_with_byte_" + std::to_string(byte), [byte](const NodeDir& d) {
                       d.writePcboardDat("SE" + std::string(1, static_cast<char>(byte)) + "\\", "USERS");
                       d.write("OLDFILE.$$$", "");
                     }});
  }
  return cases;
}

class HostileInputNode : public ::testing::TestWithParam<HostileCase> {};

// The example node is built first, so that the damage replaces its good files and is not
// overwritten by them.
TEST_P(HostileInputNode, ThePredictedNumberIsTheRuns) {
  NodeDir dir;
  buildExampleNode(dir, 2);
  GetParam().make(dir);
  // Drive C: is the node, as in the program's own hostile tests.
  expectThePrediction(dir.path(), {{"TIERCOPY_DRIVE_C", dir.path()}});
}

std::string caseName(const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Hostile, HostileInputNode, ::testing::ValuesIn(hostileCases()), caseName);

}  // namespace
