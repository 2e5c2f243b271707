// The command line: what parses, what is refused with 2, and that --help
// and --version are only words, never a run.
#include "check/arguments.hpp"

#include <gtest/gtest.h>

#include "check/check_run.hpp"
#include "support/node_dir.hpp"
#include "tiercopy_version.hpp"

using namespace tiercopy::check;
using namespace tiercopy::testing;

namespace {

// An unset level or directory means the argument was not given, which must stay distinct from a
// given value: --level=0 expects 0, not nullopt.
struct ArgumentCase {
  std::vector<std::string> arguments;
  Action action;
  std::optional<int> level;
  bool json;
  std::optional<std::string> directory;
};

TEST(CheckArguments, ParseAsTheUsageSays) {
  // The rows pin the edges: 0 and 255 parse while 256 and -1 do not, "2O" ends in the letter O,
  // and after "--" even "--json" or "/?" is a directory.
  const std::vector<ArgumentCase> cases = {
      {{}, Action::Check, std::nullopt, false, std::nullopt},
      {{"/srv/node"}, Action::Check, std::nullopt, false, "/srv/node"},
      {{"--level", "20", "--json", "node"}, Action::Check, 20, true, "node"},
      {{"--level=0"}, Action::Check, 0, false, std::nullopt},
      {{"--level=255", "--", "--json"}, Action::Check, 255, false, "--json"},
      {{"--json", "--help"}, Action::Help, std::nullopt, true, std::nullopt},
      {{"-h"}, Action::Help, std::nullopt, false, std::nullopt},
      {{"/?"}, Action::Help, std::nullopt, false, std::nullopt},
      {{"--json", "-?"}, Action::Help, std::nullopt, true, std::nullopt},
      {{"--", "/?"}, Action::Check, std::nullopt, false, "/?"},
      {{"--version"}, Action::Version, std::nullopt, false, std::nullopt},
      {{"-V"}, Action::Version, std::nullopt, false, std::nullopt},
      {{"--level"}, Action::BadUsage, std::nullopt, false, std::nullopt},
      {{"--level", "256"}, Action::BadUsage, std::nullopt, false, std::nullopt},
      {{"--level", "-1"}, Action::BadUsage, std::nullopt, false, std::nullopt},
      {{"--level", "2O"}, Action::BadUsage, std::nullopt, false, std::nullopt},
      {{"--colour"}, Action::BadUsage, std::nullopt, false, std::nullopt},
      {{"one", "two"}, Action::BadUsage, std::nullopt, false, "one"},
  };
  for (const auto& test : cases) {
    std::string shown;
    for (const auto& argument : test.arguments) shown += argument + " ";
    // Names the command line in the message of a failure inside this pass of the loop.
    SCOPED_TRACE(shown);
    ParsedArguments parsed = parseArguments(test.arguments);
    EXPECT_EQ(parsed.action, test.action);
    // A refused command line only has to carry an error text. The level, json and directory of
    // such a row are not compared, so the "one" in the last row is not a promise.
    if (test.action == Action::BadUsage) {
      EXPECT_FALSE(parsed.error.empty());
      continue;
    }
    EXPECT_EQ(parsed.options.level, test.level);
    EXPECT_EQ(parsed.options.json, test.json);
    EXPECT_EQ(parsed.options.directory, test.directory);
  }
}

TEST(CheckArguments, HelpAndVersionTouchNothingAndBadUsageExitsWithTwo) {
  NodeDir dir;
  // The record names a security file that exists, so a command that went on to act on the node
  // would have something to change.
  dir.write("OLDFILE.$$$", "SECURITY\\20\r\n");
  dir.mkdir("SECURITY");
  dir.write("SECURITY/20", "the caller's file\r\n");
  const Snapshot before = snapshot(dir.path());

  CheckRun help = runCheck(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  // With a start position of 0, rfind can match only at the very beginning, so this tests a prefix
  // and leaves the rest of the help text free.
  EXPECT_EQ(help.output.rfind("Usage: tiercopy-check [--level N] [--dos] [--user NAME] [--json] [DIR]\n", 0), 0u) << help.output;
  CheckRun version = runCheck(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "tiercopy-check " TIERCOPY_VERSION "\n");

  // An unknown option, a level above 255, a second directory and a well-formed command line whose
  // directory does not exist all end the same way.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"--level", "300"}, {"a", "b"}, {dir.file("no-such-directory")}}) {
    CheckRun bad = runCheck(dir.path(), arguments);
    EXPECT_EQ(bad.status, 2) << arguments.front();
    EXPECT_TRUE(bad.output.empty());
    EXPECT_EQ(bad.errors.rfind("tiercopy-check: ", 0), 0u) << bad.errors;
  }
  // Compared once, after all six runs, so a change made by one of them shows here.
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
