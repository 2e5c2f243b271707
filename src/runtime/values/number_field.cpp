/*
 * Reads a number from a text field into a single. convertNumberField goes by the first character
 * after the lead: & leads to basedNumber for hex and octal, anything else to decimalNumber. Both
 * move one Cursor forward, stop at the first character they cannot use and ignore the rest, except
 * that a type character right there puts a range on the value. A value outside it fails with 13, a
 * decimal too large for a single with 6.
 */
#include "runtime/values/number_field.hpp"

#include <cstdint>

#include "runtime/values/nearest_double.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kLookedAt = 255;
// Eighteen digits stay below the 10^19 that nearestDouble accepts.
constexpr std::size_t kSignificantDigits = 18;

bool isPassedOver(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool atEnd() const { return index_ >= text_.size(); }
  // The '\0' at the end matches no digit, sign or letter, so callers can test a character without
  // asking for the end first.
  char peek() const { return atEnd() ? '\0' : text_[index_]; }
  void next() { ++index_; }
  // Decimal numbers pass over blanks, tabs, CR and LF inside them.
  void skipInside() {
    while (!atEnd() && isPassedOver(text_[index_])) ++index_;
  }

 private:
  std::string_view text_;
  std::size_t index_ = 0;
};

int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  // A digit too large for the base ends the number like any other character: 8 is no digit in
  // octal.
  return value < base ? value : -1;
}

// Whether the number fits the type its character asks for.
bool fitsType(char type, bool whole, double value, bool based, std::uint32_t magnitude) {
  if (type == '%') return whole && value >= -32768.0 && value <= 32767.0;
  if (type == '&') {
    // The test is on the digits before they are given a sign, so &HFFFFFFFF& does not fit although
    // its value would be -1.
    if (based) return magnitude <= 0x7FFFFFFFu;
    return whole && value >= -2147483648.0 && value <= 2147483647.0;
  }
  return true;
}

bool isTypeCharacter(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

Outcome<float> basedNumber(Cursor& cursor, CallSite where) {
  cursor.next();  // the &
  // Octal is the default and its letter may be left out: &17 and &O17 are both 15.
  int base = 8;
  if (cursor.peek() == 'H' || cursor.peek() == 'h') {
    base = 16;
    cursor.next();
  } else if (cursor.peek() == 'O' || cursor.peek() == 'o') {
    cursor.next();
  }
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.next();
  }
  std::uint32_t magnitude = 0;  // digits beyond 32 bits wrap
  for (int digit; !cursor.atEnd() && (digit = digitValue(cursor.peek(), base)) >= 0; cursor.next()) {
    magnitude = magnitude * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  // Up to 16 bits the digits are read as a signed 16-bit integer, above that as a signed 32-bit
  // one: &HFFFF is -1, &H10000 is 65536. The 64-bit result leaves room to negate -2147483648.
  std::int64_t value = magnitude <= 0xFFFFu ? std::int64_t{static_cast<std::int16_t>(magnitude)}
                                            : std::int64_t{static_cast<std::int32_t>(magnitude)};
  if (negative) value = -value;
  if (isTypeCharacter(cursor.peek()) && !fitsType(cursor.peek(), true, static_cast<double>(value), true, magnitude)) {
    return fail(errors::TypeMismatch, where);
  }
  return static_cast<float>(value);
}

Outcome<float> decimalNumber(Cursor& cursor, CallSite where) {
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.next();
  }
  std::uint64_t digits = 0;
  std::size_t digitCount = 0;
  long scale = 0;  // power of ten to apply to the digits kept
  bool anyDigit = false, seenPoint = false, seenExponent = false;
  for (cursor.skipInside(); !cursor.atEnd(); cursor.skipInside()) {
    char c = cursor.peek();
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      // Leading zeros use up none of the 18 digits, but after the point they still lower the
      // scale: 0.05 becomes digits 5 with scale -2.
      if (digitCount == 0 && c == '0') {
        if (seenPoint) --scale;
      } else if (digitCount < kSignificantDigits) {
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++digitCount;
        if (seenPoint) --scale;
      } else if (!seenPoint) {
        ++scale;
      }
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    cursor.next();
  }
  long exponent = 0;
  char letter = cursor.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    seenExponent = true;
    cursor.next();
    cursor.skipInside();
    bool negativeExponent = false;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
      negativeExponent = cursor.peek() == '-';
      cursor.next();
    }
    for (cursor.skipInside(); !cursor.atEnd() && cursor.peek() >= '0' && cursor.peek() <= '9';
         cursor.skipInside()) {
      // The limit keeps a long row of exponent digits from overflowing. The exponent can reach
      // 999999 at most, which is far beyond any single anyway.
      if (exponent < 100000) exponent = exponent * 10 + (cursor.peek() - '0');
      cursor.next();
    }
    if (negativeExponent) exponent = -exponent;
  }
  // The nearest double first, then the nearest single to it.
  double value = digitCount != 0 ? nearestDouble(digits, scale + exponent) : 0.0;
  if (negative) value = -value;
  // This comes before the test for missing digits, so a lone % fails with 13 while a field without
  // digits or type character gives 0. A point or an exponent also rules out % and &: 1.0% fails.
  if (isTypeCharacter(cursor.peek()) &&
      !fitsType(cursor.peek(), anyDigit && !seenPoint && !seenExponent, value, false, 0)) {
    return fail(errors::TypeMismatch, where);
  }
  if (!anyDigit) return 0.0f;
  const float single = static_cast<float>(value);
  // Infinity comes either from nearestDouble or from the narrowing: 1E39 is a finite double but
  // too large for a single.
  if (__builtin_isinf(single)) return fail(errors::Overflow, where);
  return single;
}

}  // namespace

Outcome<float> convertNumberField(std::string_view field, CallSite where) {
  // The limit counts from after the lead, and characters past it are not seen, even in the middle
  // of a number.
  Cursor cursor(skipFieldLead(field).substr(0, kLookedAt));
  if (cursor.peek() == '&') return basedNumber(cursor, where);
  return decimalNumber(cursor, where);
}

}  // namespace tiercopy::runtime
