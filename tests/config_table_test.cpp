/*
 * Pins how the names and levels of TIERCOPY.CFG are loaded, sorted and searched. The choice tests
 * fill a table in memory and pass it through sortConfigTable, chooseEntry and name; the file tests
 * write the file in a node and pass it through ensureConfigFile and loadConfigTable. The count is
 * a float, and chooseEntry may hand it back as the position, which name then rounds to a slot, so
 * fractional and negative counts matter. Expected failures are compared as error numbers, with 0
 * for none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/channel_table.hpp"
#include "stages/config_table.hpp"
#include "support/failure_of.hpp"
#include "support/fake_platform.hpp"
#include "support/run_fixture.hpp"

using namespace tiercopy::stages;
using tiercopy::runtime::closeAll;
using tiercopy::runtime::closeChannel;
using tiercopy::runtime::FileContext;
using tiercopy::testing::failureOf;
using tiercopy::testing::kOneHost;
using tiercopy::testing::makeNode;
using tiercopy::testing::Node;
using tiercopy::testing::TestHost;

namespace {

using Entries = std::vector<std::pair<std::string, float>>;
using tiercopy::testing::must;

// Slots count from 1, so the first entry goes to slot 1 and slot 0 stays empty. A given count
// replaces the number of entries and may disagree with it.
ConfigTable tableOf(const Entries& entries, std::optional<float> count = std::nullopt) {
  ConfigTable table;
  table.count = count.value_or(static_cast<float>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    table.names[i + 1] = entries[i].first;
    table.levels[i + 1] = entries[i].second;
  }
  return table;
}

// Reads back slots 1 up to the count with its fraction cut off; a count below 1 gives an empty
// list.
Entries entriesOf(const ConfigTable& table) {
  Entries entries;
  for (int i = 1; i <= static_cast<int>(table.count); ++i) {
    entries.emplace_back(table.names[static_cast<std::size_t>(i)], table.levels[static_cast<std::size_t>(i)]);
  }
  return entries;
}

// Sorting puts the highest level first. A caller of 11 is above LOW's 10 and gets MID, while 110
// is above TOP's 100 and gets VIP.
TEST(ConfigTableChoice, TheLowestLevelNotBelowTheCaller) {
  ConfigTable table = tableOf({{"LOW", 10}, {"MID", 50}, {"TOP", 100}, {"VIP", 255}});
  must(sortConfigTable(table));
  EXPECT_EQ(entriesOf(table), (Entries{{"VIP", 255}, {"TOP", 100}, {"MID", 50}, {"LOW", 10}}));
  for (auto [caller, name] : std::vector<std::pair<float, std::string>>{
           {0, "LOW"}, {5, "LOW"}, {10, "LOW"}, {11, "MID"}, {20, "MID"}, {50, "MID"},
           {100, "TOP"}, {110, "VIP"}, {255, "VIP"}}) {
    EXPECT_EQ(*must(table.name(must(chooseEntry(table, caller)))), name) << caller;
  }
}

// Sorting is not stable. B trades places with A, then D trades places with A, and the equal C and
// A stay, which leaves B, D, C, A. Among equal levels the choice falls on the last slot: 4 for
// level 20 and 2 for level 50.
TEST(ConfigTableChoice, EqualLevelsSortByTheSelectionSteps) {
  ConfigTable table = tableOf({{"A", 20}, {"B", 50}, {"C", 20}, {"D", 50}});
  must(sortConfigTable(table));
  EXPECT_EQ(entriesOf(table), (Entries{{"B", 50}, {"D", 50}, {"C", 20}, {"A", 20}}));
  EXPECT_EQ(must(chooseEntry(table, 20)), 4.0f);
  EXPECT_EQ(*must(table.name(4.0f)), "A");
  EXPECT_EQ(*must(table.name(must(chooseEntry(table, 50)))), "D");
}

// The chosen position is the count itself, fraction included. Rounding takes 2.5 down to slot 2
// but 3.5 up to slot 4, past the last entry, and 0.3 to slot 0.
TEST(ConfigTableChoice, FractionalCountsAddressSlotsByRoundingHalfToEven) {
  ConfigTable half = tableOf({{"ONE", 30}, {"TWO", 20}}, 2.5f);
  EXPECT_EQ(must(chooseEntry(half, 10)), 2.5f);
  EXPECT_EQ(*must(half.name(2.5f)), "TWO");

  ConfigTable threeAndHalf = tableOf({{"ONE", 30}, {"TWO", 20}, {"THREE", 10}}, 3.5f);
  EXPECT_EQ(must(chooseEntry(threeAndHalf, 5)), 3.5f);
  EXPECT_EQ(*must(threeAndHalf.name(3.5f)), "") << "slot 4 was never loaded";

  ConfigTable small = tableOf({}, 0.3f);
  EXPECT_EQ(must(chooseEntry(small, 5)), 0.3f);
  EXPECT_EQ(*must(small.name(0.3f)), "") << "slot 0 is the empty entry";
}

// Choosing succeeds with a negative count; the failure comes when the position is turned into a
// slot. -5 fails with 9, while -40000, below the lowest signed 16-bit number of -32768, fails with
// 6.
TEST(ConfigTableChoice, NegativeCountsFailWhenTheyAddressASlot) {
  ConfigTable belowZero = tableOf({}, -5.0f);
  float chosen = must(chooseEntry(belowZero, 5));
  EXPECT_EQ(chosen, -5.0f);
  EXPECT_EQ(failureOf([&] { return belowZero.name(chosen); }), 9);
  ConfigTable far = tableOf({}, -40000.0f);
  EXPECT_EQ(failureOf([&] { return far.name(must(chooseEntry(far, 5))); }), 6);
  EXPECT_EQ(failureOf([&] { return ConfigTable::slot(-0.5f); }), 0) << "-0.5 rounds to slot 0";
}

class ConfigFile : public ::testing::Test {
 protected:
  // The order of these members matters: each one is built from the one before it, and they are
  // destroyed in reverse.
  std::unique_ptr<Node> node = makeNode(kOneHost);
  Node& dir = *node;
  TestHost host{dir.files()};
  FileContext files{host.files};

  // What the end of a run would do: a failed or early-ended load leaves its
  // channel open, and a file held open cannot be removed on every host.
  void TearDown() override {
    (void)closeAll(files);
  }

  // Takes the file through both steps in the order of a run. Both must succeed, so a test that
  // expects a load to fail calls loadConfigTable itself.
  ConfigTable load(const std::string& content) {
    dir.write("TIERCOPY.CFG", content);
    must(ensureConfigFile(files));
    return must(loadConfigTable(files));
  }
};

TEST_F(ConfigFile, AMissingOrEmptyFileBecomesZeroAndEndsTheRun) {
  must(ensureConfigFile(files));
  EXPECT_EQ(dir.read("TIERCOPY.CFG"), "0\r\n");
  EXPECT_EQ(must(loadConfigTable(files)).count, 0.0f) << "a count of 0 ends the run";
  must(closeChannel(files, 1));  // the end of the run would close it
  dir.write("TIERCOPY.CFG", "");
  must(ensureConfigFile(files));
  EXPECT_EQ(dir.read("TIERCOPY.CFG"), "0\r\n");
}

// Only a length of 0 counts as empty: a single blank or a lone 0x1A byte is content and stays.
TEST_F(ConfigFile, ANonEmptyFileIsNeverRewritten) {
  for (const std::string content : {"3", "garbage\x1a", " ", "\x1a"}) {
    dir.write("TIERCOPY.CFG", content);
    must(ensureConfigFile(files));
    EXPECT_EQ(dir.read("TIERCOPY.CFG"), content);
  }
}

TEST_F(ConfigFile, EntriesOnOneLineOrTwoReadTheSame) {
  ConfigTable table = load("3\r\n\"LOW.TXT\",10\r\nMID.TXT\r\n50\r\nTOP.TXT, 100\r\n");
  EXPECT_EQ(entriesOf(table), (Entries{{"LOW.TXT", 10}, {"MID.TXT", 50}, {"TOP.TXT", 100}}));
  EXPECT_TRUE(files.channels.openNumbers().empty());
}

// The stated count of 60 is itself cut to 50, so T51 to T60 are left unread and slot 50 holds the
// last entry.
TEST_F(ConfigFile, AtMostFiftyEntriesAreRead) {
  std::string content = "60\r\n";
  for (int i = 1; i <= 60; ++i) content += "T" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  ConfigTable table = load(content);
  EXPECT_EQ(table.count, 50.0f);
  EXPECT_EQ(table.names[50], "T50");
}

TEST_F(ConfigFile, TooFewEntriesFailWith62) {
  dir.write("TIERCOPY.CFG", "3\r\nA,1\r\nB,2\r\n");
  EXPECT_EQ(failureOf([&] { return loadConfigTable(files); }), 62);
}

// Without a comma the whole line "LOW.TXT 10" is the name, and the 20 on the next line becomes its
// level.
TEST_F(ConfigFile, ANameAndLevelWithoutACommaTakeTheNextLineAsLevel) {
  ConfigTable table = load("2\r\nLOW.TXT 10\r\n20\r\nTOP.TXT,30\r\n");
  EXPECT_EQ(entriesOf(table), (Entries{{"LOW.TXT 10", 20}, {"TOP.TXT", 30}}));
}

}  // namespace
