#include "runtime/values/number_text.hpp"

#include <bit>
#include <cmath>
#include <vector>

namespace tiercopy::runtime {

namespace {

// Exact decimal digits of m * 2^e, as digits and the count of them that lie
// after the decimal point.
struct ExactDecimal {
  // Read as one integer whose last fractionDigits digits are the fraction: 0.5 is a 5 with 23
  // zeros after it and fractionDigits 24.
  std::string digits;
  int fractionDigits = 0;
};

// An unsigned integer in base 1,000,000,000, lowest limb first, so that carries append at the
// back; zero has no limbs.
class BigDecimal {
 public:
  explicit BigDecimal(std::uint32_t value) {
    while (value != 0) {
      limbs_.push_back(value % kBase);
      value /= kBase;
    }
  }
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  std::string digits() const {
    if (limbs_.empty()) return "0";
    std::string out = std::to_string(limbs_.back());
    for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
      std::string part = std::to_string(*it);
      // Lower limbs need their leading zeros back: limbs 5 and 1 stand for 1000000005, not 15.
      out.append(9 - part.size(), '0');
      out += part;
    }
    return out;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

ExactDecimal exactDecimal(float magnitude) {
  auto bits = std::bit_cast<std::uint32_t>(magnitude);
  int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t mantissa = bits & 0x7FFFFF;
  int exponent;
  // Subnormal floats have no implied leading bit and share one exponent; normal ones get the bit
  // 0x800000 added.
  if (biased == 0) {
    exponent = -149;
  } else {
    mantissa |= 0x800000;
    exponent = biased - 150;
  }
  BigDecimal n(mantissa);
  ExactDecimal result;
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) n.multiply(2);
  } else {
    // m / 2^n equals m * 5^n / 10^n, so multiplying by five and moving the decimal point n places
    // stays exact.
    for (int i = 0; i < -exponent; ++i) n.multiply(5);
    result.fractionDigits = -exponent;
  }
  result.digits = n.digits();
  return result;
}

// Lays out n significant digits with k digit positions before the point.
// Built by appending: GCC 12 warns falsely on literal + string at -O2.
std::string layout(const std::string& digits, int k) {
  const int n = static_cast<int>(digits.size());
  const int e = k - n;
  std::string out;
  // Plain form needs the last digit within seven decimal places and at most seven positions before
  // the point: 0.0000001 gives .0000001, 0.00000012 gives 1.2E-07, and 10000000 gives 1E+07.
  if (e >= -7 && k <= 7) {
    if (k >= n) {
      out.append(digits).append(static_cast<std::size_t>(k - n), '0');
    } else if (k > 0) {
      out.append(digits, 0, static_cast<std::size_t>(k)).append(1, '.');
      out.append(digits, static_cast<std::size_t>(k));
    } else {
      out.append(1, '.').append(static_cast<std::size_t>(-k), '0').append(digits);
    }
    return out;
  }
  out.append(1, digits.front());
  if (n > 1) out.append(1, '.').append(digits, 1);
  out.append(1, 'E');
  const int power = k - 1;
  out.append(1, power >= 0 ? '+' : '-');
  const std::string powerDigits = std::to_string(power < 0 ? -power : power);
  if (powerDigits.size() < 2) out.append(1, '0');
  return out.append(powerDigits);
}

}  // namespace

std::string numberText(float value) {
  const bool negative = std::signbit(value);
  std::string text(1, negative ? '-' : ' ');
  auto bits = std::bit_cast<std::uint32_t>(value);
  if (std::isinf(value)) return text.append("1.#INF");
  if (std::isnan(value)) return text.append(bits == 0xFFC00000u ? "1.#IND" : "1.#NAN");
  if (value == 0.0f) return " 0";
  // A whole number of at most seven digits is its digits: no point, no exponent.
  const float magnitude = negative ? -value : value;
  if (magnitude < 1e7f && static_cast<float>(static_cast<std::int32_t>(magnitude)) == magnitude) {
    char digits[8];
    std::size_t at = sizeof digits;
    for (auto whole = static_cast<std::uint32_t>(magnitude); whole != 0; whole /= 10) {
      digits[--at] = static_cast<char>('0' + whole % 10);
    }
    return text.append(digits + at, sizeof digits - at);
  }

  ExactDecimal exact = exactDecimal(std::fabs(value));
  std::size_t first = exact.digits.find_first_not_of('0');
  std::string significant = exact.digits.substr(first);
  int k = static_cast<int>(exact.digits.size() - first) - exact.fractionDigits;

  std::string seven = significant.substr(0, 7);
  seven.append(7 - seven.size(), '0');
  const bool roundUp = significant.size() > 7 && significant[7] >= '5';
  if (roundUp) {
    int i = 6;
    while (i >= 0 && seven[static_cast<std::size_t>(i)] == '9') {
      seven[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      seven.assign(1, '1');
      ++k;
    } else {
      ++seven[static_cast<std::size_t>(i)];
    }
  }
  std::size_t last = seven.find_last_not_of('0');
  seven.resize(last + 1);
  return text.append(layout(seven, k));
}

std::string numberText(std::int16_t value) {
  // Negating in int keeps -32768 in range.
  int wide = value;
  std::string text(1, wide < 0 ? '-' : ' ');
  return text.append(std::to_string(wide < 0 ? -wide : wide));
}

std::string numberItem(float value) { return numberText(value).append(1, ' '); }

std::string numberItem(std::int16_t value) { return numberText(value).append(1, ' '); }

}  // namespace tiercopy::runtime
