/*
 * Checks how fields turn into numbers and texts, first as bare strings and then as they come off
 * an open file. The string tests call convertNumberField and convertTextField directly, apart from
 * the rules for where a field ends. The FieldReading tests write TIERCOPY.CFG, open it on channel
 * 1 and read on from where the last read stopped, so the order of reads matters. Failures are
 * compared by number, with 0 for success.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "runtime/channels/field_reader.hpp"
#include "runtime/values/number_field.hpp"
#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "support/file_fixture.hpp"

using namespace tiercopy::runtime;
using tiercopy::testing::failureOf;
using tiercopy::testing::NodeFileFixture;
using tiercopy::testing::must;

namespace {

struct NumberCase {
  const char* field;
  float value;
  // With a number other than 0 the value is not compared, so the 0 in those rows stands for no
  // result.
  std::uint16_t failure;
};

// The field names the case in a test's output.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class NumberFields : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFields, ConvertByTheNumberGrammar) {
  const auto& c = GetParam();
  float value = 0.0f;
  EXPECT_EQ(failureOf([&] { auto converted = convertNumberField(c.field); if (converted.ok()) value = converted.value(); return converted; }), c.failure) << c.field;
  if (c.failure == 0) {
    EXPECT_EQ(value, c.value) << c.field;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberFields,
    ::testing::Values(
        NumberCase{"1E3", 1000.0f, 0}, NumberCase{"1D3", 1000.0f, 0}, NumberCase{"1e+3", 1000.0f, 0},
        NumberCase{".5", 0.5f, 0}, NumberCase{"5.", 5.0f, 0}, NumberCase{"-2", -2.0f, 0},
        NumberCase{"+7", 7.0f, 0}, NumberCase{"1.2.3", 1.2f, 0}, NumberCase{"1E", 1.0f, 0},
        NumberCase{"12ABC", 12.0f, 0}, NumberCase{"ABC", 0.0f, 0}, NumberCase{"", 0.0f, 0},
        NumberCase{"&H10", 16.0f, 0}, NumberCase{"&hff", 255.0f, 0},
        NumberCase{"&HFFFF", -1.0f, 0}, NumberCase{"&H8000", -32768.0f, 0},
        NumberCase{"&H10000", 65536.0f, 0}, NumberCase{"&17", 15.0f, 0},
        NumberCase{"&O17", 15.0f, 0}, NumberCase{"&H-1", -1.0f, 0},
        NumberCase{"&H7FFFFFFF", 2147483647.0f, 0}, NumberCase{"&HFFFF%", -1.0f, 0},
        NumberCase{"&H10000%", 0, 13}, NumberCase{"&H7FFFFFFF&", 2147483647.0f, 0},
        NumberCase{"&HFFFFFFFF&", 0, 13}, NumberCase{"1.5%", 0, 13}, NumberCase{"1E2%", 0, 13},
        NumberCase{"40000%", 0, 13}, NumberCase{"32767%", 32767.0f, 0},
        NumberCase{"-32768%", -32768.0f, 0}, NumberCase{"40000&", 40000.0f, 0},
        NumberCase{"1.5!", 1.5f, 0}, NumberCase{"1.5#", 1.5f, 0}, NumberCase{"1.5&", 0, 13},
        NumberCase{"1E39", 0, 6}, NumberCase{"-1E39", 0, 6}, NumberCase{"1D999999", 0, 6},
        NumberCase{"3.4028235E38", std::numeric_limits<float>::max(), 0},
        NumberCase{"1E-50", 0.0f, 0}, NumberCase{"1E-999999", 0.0f, 0},
        NumberCase{"1234567890123456789", 1234567890123456789.0f, 0},
        NumberCase{"0.000000000000000000001234567890123456789", 1.234567890123456789e-21f, 0},
        NumberCase{"1 2\t3\r\n4", 1234.0f, 0}, NumberCase{"- 5", -5.0f, 0},
        NumberCase{" \t\n42", 42.0f, 0}, NumberCase{"1 E 2", 100.0f, 0}));

TEST(NumberFields, DigitsBeyondThe18thStillCountForTheSize) {
  // 19 digits, the last dropped: the value stays ten times the 18 digits kept.
  EXPECT_EQ(must(convertNumberField("1000000000000000009")), 1e18f);
  EXPECT_EQ(must(convertNumberField("99999999999999999999")), 1e20f);
  // The nearest double of 18 digits decides, then the nearest single.
  EXPECT_EQ(must(convertNumberField("16777217")), 16777216.0f);
  // Singles above 2^24 = 16777216 lie two apart, so both odd values are ties and go to the
  // neighbour with the even last bit: 16777217 down, 16777219 up.
  EXPECT_EQ(must(convertNumberField("16777219")), 16777220.0f);
}

TEST(NumberFields, OnlyThe255BytesAfterTheLeadingBlanksAreLookedAt) {
  // Here the 1 is byte 255 and still counts; one more zero pushes it out of reach, while 300
  // leading blanks use up none of the 255.
  EXPECT_EQ(must(convertNumberField(std::string(254, '0') + "1")), 1.0f);
  EXPECT_EQ(must(convertNumberField(std::string(255, '0') + "1")), 0.0f);
  EXPECT_EQ(must(convertNumberField(std::string(300, ' ') + "7")), 7.0f);
}

TEST(TextFieldConversion, QuotesAndBlanks) {
  // Trimming at the end takes blanks only and stops at the tab, which also keeps the two blanks
  // before it.
  EXPECT_EQ(convertTextField("  name  \t  "), "name  \t");
  EXPECT_EQ(convertTextField("\t\"quoted\"after"), "quoted");
  EXPECT_EQ(convertTextField("\"open to the end"), "open to the end");
  EXPECT_EQ(convertTextField(""), "");
}

class FieldReading : public NodeFileFixture {
 protected:
  void open(const std::string& content) {
    dir.write("TIERCOPY.CFG", content);
    must(openForInput(context, "TIERCOPY.CFG", 1));
  }
  // The odd starting value shows up if a read succeeds without storing anything. A failed read
  // leaves through must, which is how failure() gets its number from a lambda that returns
  // nothing.
  float number() {
    float value = -999.0f;
    must(readField(context, 1, {&value}));
    return value;
  }
  Text text() {
    Text value = "unset";
    must(readField(context, 1, {&value}));
    return value;
  }
};

// Past one buffer a field or line is counted and then read again from
// where it began: what follows it is read as if it had been read once.
TEST_F(FieldReading, LongFieldsAndLinesReadAsShortOnesDo) {
  std::string nulled;
  // A NUL goes before every hundredth a, so 1,515 bytes must come back as 1,500. The explicit
  // length 2 is needed because a plain literal would end at the NUL.
  for (int i = 0; i < 1500; ++i) nulled += i % 100 == 0 ? std::string("\0a", 2) : "a";
  const std::string quoted(2000, 'q');
  // A CR right after an LF does not end a line, so these 3,002 bytes are one line.
  std::string crossing = std::string(1200, 'x') + "\n\r" + std::string(1800, 'y');
  open(nulled + "," + '"' + quoted + "\"  ,7\r\n" + crossing + "\r\n" + std::string(700, 'z') + "\r\n" +
       std::string(5000, 'w') + "\r\nshort\r\n" + std::string(40000, 'v') + "\r\n");
  EXPECT_EQ(text(), std::string(1500, 'a'));
  EXPECT_EQ(text(), quoted);
  EXPECT_EQ(number(), 7.0f);
  // One text for every line, as the copy of a template reuses its line.
  Text line;
  for (const std::string& expected : {crossing, std::string(700, 'z'), std::string(5000, 'w'), std::string("short")}) {
    must(readLineInto(context, 1, line));
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(failure([&] { return readLineInto(context, 1, line); }), 5) << "past 32,766 bytes";
}

TEST_F(FieldReading, AQuotedNameWithACommaThenANumber) {
  open("\"A,B.TXT\",20\r\nnext");
  Text name;
  float level = 0;
  must(readField(context, 1, {&name, &level}));
  EXPECT_EQ(name, "A,B.TXT");
  EXPECT_EQ(level, 20.0f);
  EXPECT_EQ(text(), "next");
}

TEST_F(FieldReading, BytesAfterAClosingQuoteBeginTheNextField) {
  open("\"NAME\"junk,5\r\n");
  EXPECT_EQ(text(), "NAME");
  EXPECT_EQ(text(), "junk");
  EXPECT_EQ(number(), 5.0f);
}

// Without the tab, junk would be the next field. Behind a tab the field runs on to the comma, and
// the conversion then keeps just the quoted part, so the 5 follows at once.
TEST_F(FieldReading, AfterATabTheQuotedFieldKeepsOnlyTheQuotedPart) {
  open("\t\"NAME\"junk,5\r\n");
  EXPECT_EQ(text(), "NAME");
  EXPECT_EQ(number(), 5.0f);
}

TEST_F(FieldReading, QuotedFieldsHoldLineEnds) {
  open("\"A\r\nB\",\"C\"\r\n");
  EXPECT_EQ(text(), "A\r\nB");
  EXPECT_EQ(text(), "C");
  // The line end after the closing quote was taken along with the field, so nothing is left to
  // read.
  EXPECT_TRUE(must(endOfFile(context, 1)));
}

TEST_F(FieldReading, UnquotedTextKeepsInnerBlanksAndTrailingTab) {
  open("   lead and trail \t  ,1\r\n");
  EXPECT_EQ(text(), "lead and trail \t");
  EXPECT_EQ(number(), 1.0f);
}

TEST_F(FieldReading, EmptyLinesAndLinesOfBlanksAreEmptyFields) {
  open("\r\n   \r\n\r\n\r\nx");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(number(), 0.0f);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(number(), 0.0f);
  EXPECT_EQ(text(), "x");
}

TEST_F(FieldReading, ACommaAtTheEndOfALineIsFollowedByAnEmptyField) {
  open("A,\r\nB\r\n");
  EXPECT_EQ(text(), "A");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(text(), "B");
}

// Blanks do not end a text field, so the name swallows the 20 and the level comes from the next
// line.
TEST_F(FieldReading, ANameAndALevelSeparatedByBlanksAreOneTextField) {
  open("MEMBER.TXT   20\r\n50\r\n");
  Text name;
  float level = 0;
  must(readField(context, 1, {&name, &level}));
  EXPECT_EQ(name, "MEMBER.TXT   20");
  EXPECT_EQ(level, 50.0f);
}

// The blanks and the comma after the 1 count as one separator. Splitting at blanks happens in the
// reader: convertNumberField itself skips them and makes 1234 of spaced digits.
TEST_F(FieldReading, NumbersEndAtBlanksAndCommas) {
  open("  1   ,  2 3\r\n4,5");
  EXPECT_EQ(number(), 1.0f);
  EXPECT_EQ(number(), 2.0f);
  EXPECT_EQ(number(), 3.0f);
  EXPECT_EQ(number(), 4.0f);
  EXPECT_EQ(number(), 5.0f);
  EXPECT_EQ(failure([&] { number(); }), 62);
}

// This holds for unquoted fields; a quoted one keeps its line feeds. The CR after an LF vanishes
// too and ends nothing.
TEST_F(FieldReading, LineFeedsRunOnInNumbersAndVanishFromTexts) {
  open("1\n2\n\r3,AB\nC\n\rD\r\n");
  EXPECT_EQ(number(), 123.0f);
  EXPECT_EQ(text(), "ABCD");
}

TEST_F(FieldReading, NulBytesAreDropped) {
  // The literal is split so that the 2 does not join the octal escape before it.
  open(std::string("1\0" "2,A\0B\r\n", 9));
  EXPECT_EQ(number(), 12.0f);
  EXPECT_EQ(text(), "AB");
}

TEST_F(FieldReading, TheEndOfDataBeforeAFieldFailsWith62) {
  open("   ");
  EXPECT_EQ(failure([&] { number(); }), 62);
  must(closeChannel(context, 1));
  open("1,\x1a" "2");
  EXPECT_EQ(number(), 1.0f);
  EXPECT_EQ(failure([&] { text(); }), 62);
}

TEST_F(FieldReading, AFieldOfMoreThan32766BytesFailsWith5) {
  open(std::string(32766, 'n') + ",1\r\n" + std::string(32767, 'n') + ",1\r\n");
  EXPECT_EQ(text(), std::string(32766, 'n'));
  EXPECT_EQ(number(), 1.0f);
  EXPECT_EQ(failure([&] { text(); }), 5);
}

TEST_F(FieldReading, FailuresOfTheChannel) {
  EXPECT_EQ(failure([&] { number(); }), 52);
  must(openForOutput(context, "OUT.TXT", 1));
  // A channel open for output reads as one at its end, 62, while one that is not open gives 52.
  EXPECT_EQ(failure([&] { number(); }), 62);
}

// Targets are stored one by one, so the 7 is already in place when 1E39 overflows, and the second
// keeps its -1.
TEST_F(FieldReading, TargetsFilledBeforeAFailureKeepTheirValues) {
  open("7,1E39\r\n");
  float first = 0, second = -1;
  EXPECT_EQ(failure([&] { return readField(context, 1, {&first, &second}); }), 6);
  EXPECT_EQ(first, 7.0f);
  EXPECT_EQ(second, -1.0f);
}

}  // namespace
