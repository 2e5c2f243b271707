// The command line, option by option: what each gives and what is refused.
#include "bridge/command_line.hpp"

#include <gtest/gtest.h>

using namespace tiercopy::bridge;

namespace {

using Args = std::vector<std::string>;

// Covers both ways to give a value: as the next argument, or after "=" in the long form. Nodes are
// collected in order from either side of the options, and drive letters are folded to upper case,
// so c=/srv/c is stored under 'C'.
TEST(BridgeCommandLine, NodesAndOptionsInEitherOrder) {
  CommandLine line = parseCommandLine(
      {"/srv/n1", "--program", "/opt/tc", "-d", "c=/srv/c", "--drive=D=/srv/d", "--look=250", "/srv/n2", "-c", "x.cfg"});
  ASSERT_EQ(line.kind, CommandLine::Kind::Serve);
  EXPECT_EQ(line.settings.nodes, (Args{"/srv/n1", "/srv/n2"}));
  EXPECT_EQ(line.settings.program, "/opt/tc");
  ASSERT_EQ(line.settings.drives.size(), 2u);
  EXPECT_EQ(line.settings.drives[0], std::make_pair('C', std::string("/srv/c")));
  EXPECT_EQ(line.settings.drives[1], std::make_pair('D', std::string("/srv/d")));
  EXPECT_EQ(line.settings.lookMs, 250);
  // Tells a look given on the command line from the default, which lookMs alone could not do if
  // the two were equal.
  EXPECT_TRUE(line.lookGiven);
  EXPECT_EQ(line.configFile, "x.cfg");
}

// Letters are compared after folding, so C=/a and c=/b are one drive: the list keeps a single
// entry, holding /b.
TEST(BridgeCommandLine, ALaterDriveOfTheSameLetterWins) {
  CommandLine line = parseCommandLine({"-d", "C=/a", "-d", "c=/b", "n"});
  ASSERT_EQ(line.settings.drives.size(), 1u);
  EXPECT_EQ(line.settings.drives[0].second, "/b");
}

TEST(BridgeCommandLine, AfterADoubleDashEverythingIsANode) {
  // Without the double dash, --help would give Help and -x would be refused as unknown.
  CommandLine line = parseCommandLine({"--", "--help", "-x"});
  ASSERT_EQ(line.kind, CommandLine::Kind::Serve);
  EXPECT_EQ(line.settings.nodes, (Args{"--help", "-x"}));
  EXPECT_FALSE(line.lookGiven);
  EXPECT_EQ(line.settings.lookMs, kDefaultLookMs);
}

TEST(BridgeCommandLine, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(parseCommandLine({"n", "--help"}).kind, CommandLine::Kind::Help);
  EXPECT_EQ(parseCommandLine({"-h"}).kind, CommandLine::Kind::Help);
  // The Windows and DOS way, never a node directory called "?".
  EXPECT_EQ(parseCommandLine({"/?"}).kind, CommandLine::Kind::Help);
  EXPECT_EQ(parseCommandLine({"n", "-?"}).kind, CommandLine::Kind::Help);
  EXPECT_EQ(parseCommandLine({"--", "/?"}).settings.nodes, (Args{"/?"}));
  // The version is reported although --bogus on its own would make the line Wrong.
  EXPECT_EQ(parseCommandLine({"--version", "--bogus"}).kind, CommandLine::Kind::Version);
  EXPECT_EQ(parseCommandLine({"-V"}).kind, CommandLine::Kind::Version);
}

TEST(BridgeCommandLine, WrongLinesSayWhatIsWrong) {
  struct Case {
    Args args;
    std::string problem;
  };
  // The value after an option is taken as it stands, even with a leading dash: -100 is reported as
  // a bad look, not as an unknown option. An empty value after "=" counts as given but wrong,
  // while an option at the end of the line lacks one.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x", "n"}, "unknown option '-x'"},
      {{"--help=yes"}, "unknown option '--help=yes'"},
      {{"n", "--config"}, "--config needs a value"},
      {{"-p"}, "--program needs a value"},
      {{"--drive", "C:/x"}, "--drive wants LETTER=FOLDER, not 'C:/x'"},
      {{"--drive", "C="}, "--drive wants LETTER=FOLDER, not 'C='"},
      {{"--drive", "1=/x"}, "--drive wants LETTER=FOLDER, not '1=/x'"},
      {{"--look", "9"}, "--look wants milliseconds from 10 to 600000, not '9'"},
      {{"--look", "600001"}, "--look wants milliseconds from 10 to 600000, not '600001'"},
      {{"--look", "1e3"}, "--look wants milliseconds from 10 to 600000, not '1e3'"},
      {{"--look", "-100"}, "--look wants milliseconds from 10 to 600000, not '-100'"},
      {{"--look="}, "--look wants milliseconds from 10 to 600000, not ''"},
  };
  for (const auto& c : cases) {
    CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.kind, CommandLine::Kind::Wrong) << c.problem;
    EXPECT_EQ(line.problem, c.problem);
  }
}

// The accepted neighbours of 9 and 600001, which the table above refuses.
TEST(BridgeCommandLine, TheLookRangeIsInclusive) {
  EXPECT_EQ(parseCommandLine({"-l", "10", "n"}).settings.lookMs, 10);
  EXPECT_EQ(parseCommandLine({"-l", "600000", "n"}).settings.lookMs, 600000);
}

}  // namespace
