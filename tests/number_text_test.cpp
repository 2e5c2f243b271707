/*
 * Checks the text made from singles and 16-bit integers, comparing whole strings so that blanks
 * count. The first place is the sign's: a minus for negative values, a blank for the rest,
 * negative zero included. numberText gives that form, and numberItem the same with one blank
 * behind it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>

#include "runtime/values/number_text.hpp"

using tiercopy::runtime::numberItem;
using tiercopy::runtime::numberText;

namespace {

struct FloatCase {
  float value;
  const char* text;
};

// The text it should make names the case in a test's output.
void PrintTo(const FloatCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class SingleNumberText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(SingleNumberText, MatchesTheFormingRules) {
  EXPECT_EQ(numberText(GetParam().value), GetParam().text) << GetParam().value;
}

// Seven significant digits are kept, so 12345678 becomes 1.234568E+07, and a half rounds up:
// 1000000.5 gives 1000001. Plain form lasts up to 9999999 and down to seven decimals: 1E-7 is
// still .0000001, but 1.2E-7 would need eight and takes an exponent.
INSTANTIATE_TEST_SUITE_P(
    Values, SingleNumberText,
    ::testing::Values(FloatCase{0.0f, " 0"}, FloatCase{-0.0f, " 0"}, FloatCase{20.0f, " 20"},
                      FloatCase{255.0f, " 255"}, FloatCase{-1.0f, "-1"}, FloatCase{-40.0f, "-40"},
                      FloatCase{-0.5f, "-.5"}, FloatCase{0.5f, " .5"}, FloatCase{0.1f, " .1"},
                      FloatCase{0.01f, " .01"}, FloatCase{0.001f, " .001"},
                      FloatCase{100.0f, " 100"}, FloatCase{1000000.0f, " 1000000"},
                      FloatCase{1234567.0f, " 1234567"}, FloatCase{9999999.0f, " 9999999"},
                      FloatCase{-9999999.0f, "-9999999"}, FloatCase{123456.7f, " 123456.7"},
                      FloatCase{1e7f, " 1E+07"}, FloatCase{12345678.0f, " 1.234568E+07"},
                      FloatCase{1000000.5f, " 1000001"}, FloatCase{4194304.5f, " 4194305"},
                      FloatCase{1e-7f, " .0000001"}, FloatCase{1.2e-6f, " .0000012"},
                      FloatCase{1.2e-7f, " 1.2E-07"}, FloatCase{1e-8f, " 1E-08"},
                      FloatCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                      FloatCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
                      FloatCase{std::numeric_limits<float>::infinity(), " 1.#INF"},
                      FloatCase{-std::numeric_limits<float>::infinity(), "-1.#INF"}));

// Only the pattern with the sign set and no payload bit beyond the quiet bit is IND. Clearing the
// sign or setting the lowest bit gives NAN, so the values are built from exact bits.
TEST(SingleNumberText, NotANumberTellsTheIndefiniteValueApart) {
  EXPECT_EQ(numberText(std::bit_cast<float>(std::uint32_t{0xFFC00000})), "-1.#IND");
  EXPECT_EQ(numberText(std::bit_cast<float>(std::uint32_t{0x7FC00000})), " 1.#NAN");
  EXPECT_EQ(numberText(std::bit_cast<float>(std::uint32_t{0xFFC00001})), "-1.#NAN");
}

TEST(SingleNumberText, NinesCarryIntoANewDigit) {
  // 9999999.5 is exact in single precision: the carry makes it 1E+07.
  EXPECT_EQ(numberText(9999999.5f), " 1E+07");
  // This literal rounds to the same single as 0.1f.
  EXPECT_EQ(numberText(0.099999999f), " .1");
}

TEST(SingleNumberText, EveryLevelGivesItsBareDigitsWhenTrimmed) {
  for (int level = 0; level <= 255; ++level) {
    std::string text = numberText(static_cast<float>(level));
    EXPECT_EQ(text, " " + std::to_string(level));
  }
}

TEST(IntegerNumberText, SignPositionAndDigits) {
  struct Case {
    std::int16_t value;
    const char* text;
  };
  // -32768 has no positive counterpart in 16 bits, so its digits cannot come from negating it in
  // its own type.
  for (auto [value, text] : {Case{0, " 0"}, Case{5, " 5"}, Case{53, " 53"}, Case{-1, "-1"},
                             Case{32767, " 32767"}, Case{-32768, "-32768"}}) {
    EXPECT_EQ(numberText(value), text);
  }
}

// The blank behind is added for integers and singles alike, whatever the sign.
TEST(NumberItem, AddsOneBlank) {
  EXPECT_EQ(numberItem(std::int16_t{5}), " 5 ");
  EXPECT_EQ(numberItem(std::int16_t{53}), " 53 ");
  EXPECT_EQ(numberItem(std::int16_t{70}), " 70 ");
  EXPECT_EQ(numberItem(-2.5f), "-2.5 ");
}

}  // namespace
