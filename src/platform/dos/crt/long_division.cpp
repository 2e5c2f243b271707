// 64-bit division, which a 386 has no instruction for: the helpers the
// compiler calls, by shift and subtract.
#include <cstdint>

namespace {

std::uint64_t divideUnsigned(std::uint64_t dividend, std::uint64_t divisor, std::uint64_t* remainder) {
  if (divisor == 0) {
    // As the hardware would: a fault of the program, not a value.
    asm volatile("divl %0" : : "r"(0u) : "eax", "edx");
  }
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = rest << 1 | ((dividend >> bit) & 1);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << bit;
    }
  }
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

std::uint64_t magnitude(std::int64_t value) {
  return value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
}

std::int64_t withSign(std::uint64_t value, bool negative) {
  return static_cast<std::int64_t>(negative ? ~value + 1 : value);
}

}  // namespace

extern "C" {

std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b) { return divideUnsigned(a, b, nullptr); }

std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b) {
  std::uint64_t rest = 0;
  divideUnsigned(a, b, &rest);
  return rest;
}

std::uint64_t __udivmoddi4(std::uint64_t a, std::uint64_t b, std::uint64_t* rest) { return divideUnsigned(a, b, rest); }

std::int64_t __divdi3(std::int64_t a, std::int64_t b) {
  return withSign(divideUnsigned(magnitude(a), magnitude(b), nullptr), (a < 0) != (b < 0));
}

std::int64_t __moddi3(std::int64_t a, std::int64_t b) {
  std::uint64_t rest = 0;
  divideUnsigned(magnitude(a), magnitude(b), &rest);
  return withSign(rest, a < 0);
}

}
