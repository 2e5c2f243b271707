#include "runtime/values/nearest_double.hpp"

#include <bit>
#include <cstring>
#include <limits>

namespace tiercopy::runtime {

namespace {

// An unsigned integer of up to 640 bits, little-endian 32-bit limbs.
class Wide {
 public:
  // used_ counts the limbs up to the highest one that is not 0, so zero has none. bitLength,
  // notLess and isZero rely on this, and each change to the limbs has to keep it.
  explicit Wide(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    used_ = limbs_[1] != 0 ? 2 : limbs_[0] != 0 ? 1 : 0;
  }

  // A product plus the carry fits in 64 bits even with both factors at their largest. The factor
  // must not be 0, which would leave zero limbs counted in used_.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }

  void shiftLeft(int bits) {
    for (; bits >= 32; bits -= 32) {
      for (int i = used_; i > 0; --i) limbs_[i] = limbs_[i - 1];
      limbs_[0] = 0;
      ++used_;
    }
    // Returning here avoids a shift by 32 - 0, which is undefined for a 32-bit limb.
    if (bits == 0) return;
    std::uint32_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint32_t next = limbs_[i] >> (32 - bits);
      limbs_[i] = (limbs_[i] << bits) | carry;
      carry = next;
    }
    if (carry != 0) limbs_[used_++] = carry;
  }

  int bitLength() const {
    if (used_ == 0) return 0;
    return 32 * (used_ - 1) + 32 - std::countl_zero(limbs_[used_ - 1]);
  }

  bool bit(int index) const { return (limbs_[index / 32] >> (index % 32)) & 1u; }

  // The bits from `low` up, as many as fit in 64; whether any bit below `low` is set.
  std::uint64_t bitsFrom(int low, bool& below) const {
    std::uint64_t value = 0;
    for (int i = bitLength() - 1; i >= low; --i) value = (value << 1) | (bit(i) ? 1u : 0u);
    below = false;
    for (int i = 0; i < low && !below; ++i) below = bit(i);
    return value;
  }

  // Since the top limb is never 0, the number with more limbs is the larger. Equal numbers count
  // as not less, so a division that comes out even ends with rest 0.
  bool notLess(const Wide& other) const {
    if (used_ != other.used_) return used_ > other.used_;
    for (int i = used_ - 1; i >= 0; --i) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] > other.limbs_[i];
    }
    return true;
  }

  // The other number must not be larger, as there is no sign to hold the result; divide checks
  // this with notLess. Limbs that became 0 at the top are given up afterwards.
  void subtract(const Wide& other) {
    std::int64_t borrow = 0;
    for (int i = 0; i < used_; ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - (i < other.used_ ? other.limbs_[i] : 0) - borrow;
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
  }

  // Shifts one bit in at the bottom.
  void pushBit(bool set) {
    shiftLeft(1);
    if (set) {
      if (used_ == 0) used_ = 1;
      limbs_[0] |= 1u;
    }
  }

  bool isZero() const { return used_ == 0; }

 private:
  std::uint32_t limbs_[20] = {};
  int used_ = 0;
};

Wide powerOfTen(long power) {
  Wide value(1);
  for (long i = 0; i < power; ++i) value.multiply(10);
  return value;
}

// The quotient of numerator by divisor (it must fit in 64 bits); whether a
// remainder is left.
std::uint64_t divide(const Wide& numerator, const Wide& divisor, bool& remainder) {
  // Long division in binary, from the highest bit down. The rest is below the divisor before each
  // step, so after one more bit it holds the divisor at most once and a single subtraction is
  // enough.
  Wide rest(0);
  std::uint64_t quotient = 0;
  for (int i = numerator.bitLength() - 1; i >= 0; --i) {
    rest.pushBit(numerator.bit(i));
    quotient <<= 1;
    if (rest.notLess(divisor)) {
      rest.subtract(divisor);
      quotient |= 1u;
    }
  }
  remainder = !rest.isZero();
  return quotient;
}

int bitLength(std::uint64_t value) { return 64 - std::countl_zero(value); }

// value = (top + fraction) * 2^exponent, top of 54 bits, sticky when the
// fraction is not 0: rounded to 53 bits, ties to even.
double assemble(std::uint64_t top, bool sticky, int exponent) {
  // The lowest bit of top is worth half a unit of the mantissa. It rounds up when more lies below
  // it or when the mantissa is odd: without sticky, a top ending in 101 stays at 10, and one
  // ending in 111 goes from 11 to 100.
  std::uint64_t mantissa = top >> 1;
  if ((top & 1u) != 0 && (sticky || (mantissa & 1u) != 0)) ++mantissa;
  ++exponent;
  // Rounding up a mantissa of all ones gives 2^53, one bit too many; half of it with the next
  // exponent is the same value.
  if (mantissa == (std::uint64_t{1} << 53)) {
    mantissa >>= 1;
    ++exponent;
  }
  // The leading bit is worth 2^(exponent + 52) and is not stored. For the value 1 the mantissa is
  // 2^52 and the exponent -52, so the biased exponent is 1023.
  const auto biased = static_cast<std::uint64_t>(exponent + 52 + 1023);
  return std::bit_cast<double>((biased << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

constexpr int kTopBits = 54;

}  // namespace

double nearestDouble(std::uint64_t digits, long power) {
  if (digits == 0) return 0.0;
  // A whole number below 2^53 is a double exactly.
  if (power == 0 && digits < (std::uint64_t{1} << 53)) return static_cast<double>(digits);
  int digitCount = 0;
  for (std::uint64_t rest = digits; rest != 0; rest /= 10) ++digitCount;
  const long magnitude = digitCount + power;  // the value lies below 10^magnitude
  if (magnitude > 40) return std::numeric_limits<double>::infinity();
  if (magnitude < -50) return 0.0;

  if (power >= 0) {
    Wide value(digits);
    for (long i = 0; i < power; ++i) value.multiply(10);
    const int shift = value.bitLength() - kTopBits;
    bool sticky = false;
    if (shift <= 0) return assemble(value.bitsFrom(0, sticky) << -shift, false, shift);
    const std::uint64_t top = value.bitsFrom(shift, sticky);
    return assemble(top, sticky, shift);
  }
  const Wide divisor = powerOfTen(-power);
  // digits * 2^scale / divisor has 55 to 58 bits; taken to exactly 54.
  int scale = kTopBits + 1 + divisor.bitLength() - bitLength(digits);
  if (scale < 0) scale = 0;
  Wide numerator(digits);
  numerator.shiftLeft(scale);
  bool sticky = false;
  std::uint64_t quotient = divide(numerator, divisor, sticky);
  while (bitLength(quotient) > kTopBits) {
    sticky = sticky || (quotient & 1u) != 0;
    quotient >>= 1;
    --scale;
  }
  return assemble(quotient, sticky, -scale);
}

}  // namespace tiercopy::runtime
