/*
 * Formats a clock reading as date or time text, each part cut to two digits by twoDigits. The
 * reading is taken as it is, and only the time is rounded.
 */
#include "runtime/values/clock_text.hpp"

namespace tiercopy::runtime {

namespace {
// The last two digits; a clock gives no negative parts.
Text twoDigits(int value) {
  const int last = value % 100;
  return Text{static_cast<char>('0' + last / 10), static_cast<char>('0' + last % 10)};
}
}  // namespace

Text dateText(const platform::DateTime& now) {
  // The century is 19 for every year before 2000 and 20 from then on.
  const int century = now.year < 2000 ? 19 : 20;
  return twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + twoDigits(century) +
         twoDigits(now.year % 100);
}

Text timeText(const platform::DateTime& now) {
  int hour = now.hour;
  int minute = now.minute;
  int second = now.second;
  // A carry runs up to the hour and stops there: 23:59:59 with 50 hundredths gives 24:00:00, and
  // the date does not move.
  if (now.hundredths >= 50) ++second;
  if (second >= 60) {
    second = 0;
    ++minute;
  }
  if (minute >= 60) {
    minute = 0;
    ++hour;
  }
  return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

}  // namespace tiercopy::runtime
