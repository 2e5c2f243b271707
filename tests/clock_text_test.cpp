/*
 * Pins the text timeText and dateText give for fixed DateTime values, so that no case depends on
 * the real clock.
 */
#include <gtest/gtest.h>

#include "runtime/values/clock_text.hpp"

using tiercopy::runtime::dateText;
using tiercopy::runtime::timeText;
using tiercopy::platform::DateTime;

namespace {

TEST(TimeText, RoundsToTheNearestSecondWithoutWrappingTheHour) {
  struct Case {
    DateTime time;
    const char* text;
  };
  // The last field counts hundredths: 49 rounds down, 50 rounds up, and the carry runs on, so
  // 9:59:59.99 becomes 10:00:00.
  for (const auto& [time, text] : {
           Case{{1994, 3, 7, 14, 5, 9, 49}, "14:05:09"},
           Case{{1994, 3, 7, 14, 5, 9, 50}, "14:05:10"},
           Case{{1994, 3, 7, 9, 59, 59, 99}, "10:00:00"},
           Case{{1994, 3, 7, 23, 59, 59, 50}, "24:00:00"},
           Case{{1994, 3, 7, 23, 59, 59, 49}, "23:59:59"},
           Case{{1994, 3, 7, 0, 0, 0, 0}, "00:00:00"},
       }) {
    EXPECT_EQ(timeText(time), text);
  }
}

TEST(DateText, MonthDayAndFourDigitYear) {
  EXPECT_EQ(dateText(DateTime{1994, 3, 7}), "03-07-1994");
  EXPECT_EQ(dateText(DateTime{2009, 12, 31}), "12-31-2009");
  EXPECT_EQ(dateText(DateTime{1980, 1, 1}), "01-01-1980");
  EXPECT_EQ(dateText(DateTime{2000, 2, 29}), "02-29-2000");
  // As a time this rounds to 24:00:00, yet the date stays on the 31st.
  EXPECT_EQ(dateText(DateTime{1999, 12, 31, 23, 59, 59, 50}), "12-31-1999");
}

}  // namespace
