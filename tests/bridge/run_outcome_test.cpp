// The log's word on a run, from the console lines it captured.
#include "bridge/run_outcome.hpp"

#include <gtest/gtest.h>

using namespace tiercopy::bridge;

namespace {

const std::string kBanner = "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]\r\n";
const std::string kWriting = "Writing new Security file...\r\n";
const std::string kTermination = "Normal Program Termination...............\r\n";
const std::string kTrap = "An error has occurred, please notify the author:\r\n\r\n\r\nError # 53 \r\n\r\n\r\n\r\n";
// A RunEnd of true carries an exit status and one of false a signal number, as the cases with 3
// and 9 below show.
const RunEnd kExit0{true, 0};

TEST(BridgeRunOutcome, FromTheConsoleLines) {
  struct Case {
    std::string console;
    std::string outcome;
  };
  // kTrap ends in four CRLF pairs, so dropping 6 characters leaves one; the text put behind it
  // starts with its own pair, which gives a single blank line between the two errors. Console text
  // of line ends alone counts as none, and the bytes 01 and FF each come out as a question mark.
  const Case cases[] = {
      {kBanner + kWriting + kTermination, "complete"},
      {kBanner + kWriting + kTrap, "failed with error 53"},
      {kBanner + "An error has occurred, please notify the author:\r\n\r\n\r\nError # 5 \r\n", "failed with error 5"},
      {kBanner + kTrap.substr(0, kTrap.size() - 6) +
           "\r\nPermission denied in line No line number in module TIERCOPY at address 1A2B:00C4\r\n",
       "failed with error 53, then: Permission denied in line No line number in module TIERCOPY at address "
       "1A2B:00C4"},
      {kBanner + "\r\nOut of memory in module TIERCOPY at address 0001:0002\r\n",
       "failed: Out of memory in module TIERCOPY at address 0001:0002"},
      {kBanner, "ended early: TIERCOPY.CFG holds no entries"},
      {"", "no console output"},
      {"\r\n\r\n", "no console output"},
      {"sh: 1: exec: tiercopy: not found\n", "unexpected console output: sh: 1: exec: tiercopy: not found"},
      {"\x01\xff odd", "unexpected console output: ?? odd"},
  };
  for (const auto& c : cases) EXPECT_EQ(runOutcome(c.console, kExit0), c.outcome);
}

TEST(BridgeRunOutcome, AnAbnormalEndIsAdded) {
  EXPECT_EQ(runOutcome(kBanner, RunEnd{false, 9}), "ended early: TIERCOPY.CFG holds no entries; ended by signal 9");
  EXPECT_EQ(runOutcome(kBanner + kWriting + kTermination, RunEnd{true, 3}), "complete; exit status 3");
  // With no known end nothing is added, the same as for exit status 0.
  EXPECT_EQ(runOutcome(kBanner + kWriting + kTermination, std::nullopt), "complete");
}

TEST(BridgeRunOutcome, ALongLineIsCutForTheLog) {
  // The limit of 120 counts the console line alone, not the words put before it, so 180 of the 300
  // characters go.
  EXPECT_EQ(runOutcome(std::string(300, 'x'), kExit0), "unexpected console output: " + std::string(120, 'x'));
}

}  // namespace
