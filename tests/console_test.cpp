/*
 * Checks where Console places text on a modelled screen and which bytes it writes when output is
 * redirected. The screen tests write items and lines, then read back rows and the cursor, both
 * counted from 1. The same fit rule holds on both paths: an item that would cross the right edge
 * starts a new row, unless it already begins in column one.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/console/console.hpp"
#include "support/fake_platform.hpp"

using tiercopy::runtime::Console;
using tiercopy::testing::CapturedStreams;
using tiercopy::testing::ScreenModel;

namespace {

const std::string kBanner = "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]";

// The console is built from the model and the streams, so it must stay the last member. Clearing
// at once gives each test an empty screen with output starting in row 1.
struct Screen {
  explicit Screen(int columns = 80, int rows = 25) : model(columns, rows), console(model, streams) {
    console.clearScreen();
  }
  ScreenModel model;
  CapturedStreams streams{true, true};
  Console console;
};

// Filling column 80 must not move the cursor down by itself. Otherwise the line end would move it
// a second time and "next" would land in row 3.
TEST(ConsoleScreen, AFullRowAndItsLineEndLeaveNoEmptyRow) {
  Screen s;
  s.console.line(std::string(80, 'a'));
  s.console.line("next");
  EXPECT_EQ(s.model.row(1), std::string(80, 'a'));
  EXPECT_EQ(s.model.row(2), "next");
  EXPECT_EQ(s.model.cursorAt, (std::pair{3, 1}));
}

TEST(ConsoleScreen, TheEightyFirstCharacterWrapsAlone) {
  Screen s;
  s.console.line(std::string(80, 'a') + "b");
  s.console.line("next");
  EXPECT_EQ(s.model.row(2), "b");
  EXPECT_EQ(s.model.row(3), "next");
}

TEST(ConsoleScreen, TheBannerTakesTwoRowsOnFortyColumns) {
  Screen s(40, 25);
  s.console.line(kBanner);
  EXPECT_EQ(s.model.row(1), kBanner.substr(0, 40));
  EXPECT_EQ(s.model.row(2), kBanner.substr(40));
  EXPECT_EQ(s.model.cursorAt, (std::pair{3, 1}));
}

// The number is written with a blank on each side, so " 53 " needs four columns and only two are
// left after 78.
TEST(ConsoleScreen, AnItemThatDoesNotFitStartsTheNextRow) {
  Screen s;
  s.console.text(std::string(78, 'x'));
  s.console.numberLine(53);
  EXPECT_EQ(s.model.row(1), std::string(78, 'x'));
  EXPECT_EQ(s.model.row(2), " 53");
  EXPECT_EQ(s.model.cursorAt, (std::pair{3, 1}));
}

// A new row would not make 100 characters fit, so the text starts where it is and splits into 80
// and 20.
TEST(ConsoleScreen, AnItemLongerThanARowInColumnOneIsNotPreceded) {
  Screen s;
  s.console.text(std::string(100, 'x'));
  EXPECT_EQ(s.model.row(1), std::string(80, 'x'));
  EXPECT_EQ(s.model.row(2), std::string(20, 'x'));
}

TEST(ConsoleScreen, ErrorNumberFollowsTheTextOnOneRow) {
  Screen s;
  s.console.text("Error #");
  s.console.numberLine(5);
  EXPECT_EQ(s.model.row(1), "Error # 5");
  EXPECT_EQ(s.model.cursorAt, (std::pair{2, 1}));
}

TEST(ConsoleScreen, LineEndsScrollTheTextWindowAndNeverTheBottomLine) {
  Screen s;
  for (int i = 1; i <= 30; ++i) s.console.line("line " + std::to_string(i));
  // The last line end scrolled too, so row 24 is the blank row of the cursor.
  EXPECT_EQ(s.model.row(1), "line 8");
  EXPECT_EQ(s.model.row(23), "line 30");
  EXPECT_EQ(s.model.row(24), "");
  EXPECT_EQ(s.model.row(25), "");
  EXPECT_EQ(s.model.cursorAt, (std::pair{24, 1}));
}

// The start position is set before the console is made. The text goes to row 24, and its line end
// scrolls it up to row 23, leaving row 25 alone.
TEST(ConsoleScreen, ACursorFoundOnTheBottomLineMovesUp) {
  ScreenModel model;
  model.startCursor = {25, 1};
  CapturedStreams streams{true, true};
  Console console(model, streams);
  console.line("x");
  EXPECT_EQ(model.row(23), "x");
  EXPECT_EQ(model.row(25), "");
}

TEST(ConsoleRedirected, WritesExactBytesWithTheFitRule) {
  ScreenModel model;
  CapturedStreams streams{false, false};
  Console console(model, streams);
  console.clearScreen();
  console.line(kBanner);
  console.text(std::string(78, 'x'));
  console.numberLine(53);
  console.line("");
  console.line(std::string(100, 'y'));
  // The 78 characters and " 53 " together exceed 80, so a line end comes between them. The 100
  // characters begin in column one and are written unbroken, as a stream has no edge to wrap at.
  // Clearing the screen adds no bytes.
  EXPECT_EQ(streams.written, kBanner + "\r\n" + std::string(78, 'x') + "\r\n 53 \r\n\r\n" +
                                 std::string(100, 'y') + "\r\n");
  EXPECT_EQ(model.clears, 2) << "clear screen acts on the screen also when redirected";
  EXPECT_TRUE(model.nonEmptyRows().empty());
}

}  // namespace
