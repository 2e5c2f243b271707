/*
 * Checks the wording of the report a fatal failure prints, and how the error number decides which
 * pieces of it appear. Each report test takes its CallSite once and passes it on, so the expected
 * text is built from the same place as the report.
 */
#include <gtest/gtest.h>

#include <regex>

#include "runtime/failures/fatal_report.hpp"
#include "runtime/failures/messages.hpp"

using namespace tiercopy::runtime;

namespace {

TEST(MessageText, KnownAndUnprintable) {
  EXPECT_EQ(messageText(53), "File not found");
  EXPECT_EQ(messageText(75), "Path/File access error");
  EXPECT_EQ(messageText(69), "Communication-buffer overflow");
  EXPECT_EQ(messageText(0x9007), "Out of stack space");
  for (std::uint16_t n : {0, 1, 8, 12, 100, 254, 255, 0x9001}) {
    EXPECT_EQ(messageText(n), "Unprintable error") << n;
  }
}

TEST(FatalReport, BelowTheLineNumberPieceItHasEveryPart) {
  auto where = CallSite::current();
  std::string report = fatalReport(75, where);
  EXPECT_EQ(report, "\r\nPath/File access error in line No line number in module TIERCOPY at address " +
                        locationText(where) + "\r\n");
  EXPECT_TRUE(std::regex_match(locationText(where), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
}

TEST(FatalReport, InternalNumbersDropPieces) {
  auto where = CallSite::current();
  // 0x9400 drops both the message and the words "in line", while 0x9800 below stands alone,
  // without module or address.
  EXPECT_EQ(fatalReport(0x9400, where),
            "\r\nNo line number in module TIERCOPY at address " + locationText(where) + "\r\n");
  EXPECT_EQ(fatalReport(0x9800, where), "\r\nRequires DOS 2.10 or later\r\n");
}

TEST(FatalReport, LocationNamesTheLine) {
  auto where = CallSite::current();
  char line[8];
  std::snprintf(line, sizeof line, "%04X", where.line);
  // Position 5 skips four digits and the colon, leaving the line number in hex.
  EXPECT_EQ(locationText(where).substr(5), line);
  EXPECT_EQ(locationText(where), locationText(CallSite::current()).substr(0, 5) + line);
}

}  // namespace
