// The configuration file: its settings, its comments and blank lines, CR LF
// line ends, and the first wrong line reported by number.
#include "bridge/config_file.hpp"

#include <gtest/gtest.h>

using namespace tiercopy::bridge;

namespace {

// A value runs to the end of its line and loses only its outer blanks: "NODE 1" keeps the inner
// space, while the blanks and the CR after the program path go. The last line needs no line end.
TEST(BridgeConfigFile, EverySettingWithCommentsBlanksAndCrLf) {
  Settings settings;
  auto problem = readConfig(
      "# the bridge\r\n"
      "\r\n"
      "program   /opt/tiercopy/bin/tiercopy  \r\n"
      "\tdrive c=/srv/dos/c\r\n"
      "node /srv/dos/c/PCB/NODE 1\r\n"
      "node /srv/dos/c/PCB/NODE2\n"
      "look 750",
      settings);
  // The streamed text is evaluated only on failure, so an empty optional is not dereferenced here.
  EXPECT_FALSE(problem) << *problem;
  EXPECT_EQ(settings.program, "/opt/tiercopy/bin/tiercopy");
  ASSERT_EQ(settings.drives.size(), 1u);
  EXPECT_EQ(settings.drives[0], std::make_pair('C', std::string("/srv/dos/c")));
  EXPECT_EQ(settings.nodes, (std::vector<std::string>{"/srv/dos/c/PCB/NODE 1", "/srv/dos/c/PCB/NODE2"}));
  EXPECT_EQ(settings.lookMs, 750);
}

TEST(BridgeConfigFile, AnEmptyFileChangesNothing) {
  Settings settings;
  EXPECT_FALSE(readConfig("", settings));
  EXPECT_FALSE(readConfig("\n\n# nothing\n", settings));
  EXPECT_TRUE(settings.nodes.empty());
  EXPECT_EQ(settings.lookMs, kDefaultLookMs);
}

TEST(BridgeConfigFile, TheFirstWrongLineIsReported) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"node /a\nnodes /b\n", "line 2: unknown setting 'nodes'"},
      {"\n\nnode\n", "line 3: 'node' needs a value"},
      {"program   \n", "line 1: 'program' needs a value"},
      {"drive C\n", "line 1: drive wants LETTER=FOLDER, not 'C'"},
      {"look 2s\nbogus\n", "line 1: look wants milliseconds from 10 to 600000, not '2s'"},
      {"# ok\r\nNODE /a\r\n", "line 2: unknown setting 'NODE'"},
  };
  for (const auto& c : cases) {
    Settings settings;
    auto problem = readConfig(c.text, settings);
    ASSERT_TRUE(problem) << c.text;
    EXPECT_EQ(*problem, c.problem);
  }
}

}  // namespace
