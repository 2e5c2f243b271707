/*
 * Pins down the text helpers at their edges: which bytes trimming removes, how levels and
 * character codes convert, and where repeating and joining stop. Results that can fail go through
 * must or failureOf, and each failure expected here is number 5.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"
#include "stages/caller_level.hpp"
#include "support/failure_of.hpp"

using namespace tiercopy::runtime;
using tiercopy::testing::failureOf;
using tiercopy::testing::must;

namespace {

TEST(Trimming, OnlyByte32IsABlank) {
  EXPECT_EQ(trimLeadingBlanks(trimTrailingBlanks("  C:\\PCB\\SEC\\  ")), "C:\\PCB\\SEC\\");
  // The tab stops the trim, so the blank before it stays and the two after it go.
  EXPECT_EQ(trimTrailingBlanks("abc \t  "), "abc \t");
  EXPECT_EQ(trimLeadingBlanks("  \tabc"), "\tabc");
  // The explicit length keeps the zero byte in the string; a plain literal would end at it.
  EXPECT_EQ(trimTrailingBlanks(std::string("a\0 ", 3)), std::string("a\0", 2));
  EXPECT_EQ(trimLeadingBlanks("\xff  "), "\xff  ");
  EXPECT_EQ(trimTrailingBlanks("    "), "");
  EXPECT_EQ(trimLeadingBlanks(""), "");
}

TEST(LevelText, IsTheDigitsOfEveryLevelWithoutBlanks) {
  for (int level = 0; level <= 255; ++level) {
    EXPECT_EQ(tiercopy::stages::levelText(static_cast<float>(level)), std::to_string(level));
  }
}

TEST(CharacterCode, IsUnsignedAndNeedsAByte) {
  const std::uint8_t field[] = {0, 255};
  EXPECT_EQ(must(characterCode(fieldText(&field[0], 1))), 0);
  // Read through a signed char, this byte would come out as -1.
  EXPECT_EQ(must(characterCode(fieldText(&field[1], 1))), 255);
  EXPECT_EQ(failureOf([] { return characterCode(""); }), 5);
}

TEST(RepeatedText, UsesTheFirstByteAndChecksItsArguments) {
  EXPECT_EQ(must(repeatedText(62, "*")), std::string(62, '*'));
  EXPECT_EQ(must(repeatedText(3, "ab")), "aaa");
  EXPECT_EQ(must(repeatedText(0, "*")), "");
  EXPECT_EQ(failureOf([] { return repeatedText(-1, "*"); }), 5);
  EXPECT_EQ(failureOf([] { return repeatedText(3, ""); }), 5);
  EXPECT_EQ(failureOf([] { return repeatedText(-1, ""); }), 5);
}

TEST(JoinTexts, StopsAtTheLongestText) {
  EXPECT_EQ(must(joinTexts("C:\\SEC\\", "20")), "C:\\SEC\\20");
  // 32000 + 767 = 32767 is the longest result allowed; one byte more fails.
  EXPECT_EQ(must(joinTexts(std::string(32000, 'a'), std::string(767, 'b'))).size(), 32767u);
  EXPECT_EQ(failureOf([] { return joinTexts(std::string(32000, 'a'), std::string(768, 'b')); }), 5);
}

}  // namespace
