#include "runtime/values/number_field.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/failures/failure.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::runtime {

namespace {

constexpr std::size_t kLookedAt = 255;
constexpr std::size_t kSignificantDigits = 18;

bool isPassedOver(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool atEnd() const { return index_ >= text_.size(); }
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
  return value < base ? value : -1;
}

void checkTypeCharacter(char type, bool whole, double value, bool based, std::uint32_t magnitude) {
  if (type == '%') {
    if (!whole || value < -32768.0 || value > 32767.0) raise(errors::TypeMismatch);
  } else if (type == '&') {
    if (based) {
      if (magnitude > 0x7FFFFFFFu) raise(errors::TypeMismatch);
    } else if (!whole || value < -2147483648.0 || value > 2147483647.0) {
      raise(errors::TypeMismatch);
    }
  }
}

bool isTypeCharacter(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

float basedNumber(Cursor& cursor) {
  cursor.next();  // the &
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
  std::int64_t value = magnitude <= 0xFFFFu ? std::int64_t{static_cast<std::int16_t>(magnitude)}
                                            : std::int64_t{static_cast<std::int32_t>(magnitude)};
  if (negative) value = -value;
  if (isTypeCharacter(cursor.peek())) {
    checkTypeCharacter(cursor.peek(), true, static_cast<double>(value), true, magnitude);
  }
  return static_cast<float>(value);
}

float decimalNumber(Cursor& cursor) {
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.next();
  }
  std::string digits;
  long scale = 0;  // power of ten to apply to the digits kept
  bool anyDigit = false, seenPoint = false, seenExponent = false;
  for (cursor.skipInside(); !cursor.atEnd(); cursor.skipInside()) {
    char c = cursor.peek();
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (digits.empty() && c == '0') {
        if (seenPoint) --scale;
      } else if (digits.size() < kSignificantDigits) {
        digits += c;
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
      if (exponent < 100000) exponent = exponent * 10 + (cursor.peek() - '0');
      cursor.next();
    }
    if (negativeExponent) exponent = -exponent;
  }
  double value = 0.0;
  if (!digits.empty()) {
    std::string literal = digits + "e" + std::to_string(scale + exponent);
    value = std::strtod(literal.c_str(), nullptr);
  }
  if (negative) value = -value;
  if (isTypeCharacter(cursor.peek())) {
    checkTypeCharacter(cursor.peek(), anyDigit && !seenPoint && !seenExponent, value, false, 0);
  }
  if (!anyDigit) return 0.0f;
  float single = static_cast<float>(value);
  if (std::isinf(single)) raise(errors::Overflow);
  return single;
}

}  // namespace

float convertNumberField(std::string_view field) {
  Cursor cursor(skipFieldLead(field).substr(0, kLookedAt));
  if (cursor.peek() == '&') return basedNumber(cursor);
  return decimalNumber(cursor);
}

}  // namespace tiercopy::runtime
