// The decimal conversion of number fields against the standard library's
// correctly rounding one: the same double for every digit string and power
// a field can give, and so the same single.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "runtime/values/nearest_double.hpp"

using tiercopy::runtime::nearestDouble;

namespace {

double reference(std::uint64_t digits, long power) {
  const std::string literal = std::to_string(digits) + "e" + std::to_string(power);
  double value = 0;
  std::from_chars(literal.data(), literal.data() + literal.size(), value);
  return value;
}

void expectSame(std::uint64_t digits, long power) {
  const double expected = reference(digits, power);
  const double got = nearestDouble(digits, power);
  const long magnitude = static_cast<long>(std::to_string(digits).size()) + power;
  // Outside what a single can hold only the single is kept.
  if (magnitude <= 40 && magnitude >= -50) {
    EXPECT_EQ(got, expected) << digits << "e" << power;
  }
  EXPECT_EQ(static_cast<float>(got), static_cast<float>(expected)) << digits << "e" << power;
}

TEST(NearestDouble, AgreesWithACorrectlyRoundingConversion) {
  std::mt19937_64 random(20261224);
  for (int round = 0; round < 60000; ++round) {
    const int length = 1 + static_cast<int>(random() % 18);
    std::uint64_t digits = 0;
    for (int i = 0; i < length; ++i) digits = digits * 10 + random() % 10;
    if (digits == 0) digits = 1;
    expectSame(digits, static_cast<long>(random() % 120) - 75);
  }
}

TEST(NearestDouble, HalfwayAndEdgeCases) {
  // 2^53 + 1 lies halfway between two doubles: ties go to the even one.
  expectSame(9007199254740993u, 0);
  expectSame(9007199254740995u, 0);
  // The largest single, and the halfway point above it, which a single cannot hold.
  expectSame(34028235u, 31);
  expectSame(340282356779733661u, 21);
  // The smallest singles and what rounds to nothing.
  expectSame(14u, -46);
  expectSame(7u, -46);
  expectSame(70064923216240862u, -62);
  expectSame(999999999999999999u, -18);
  expectSame(1u, 0);
  EXPECT_EQ(nearestDouble(0, 5), 0.0);
}

}  // namespace
