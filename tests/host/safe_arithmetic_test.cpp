// The arithmetic helpers: defined results where a plain cast or product would be undefined.
#include "host/safe_arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(SafeArithmetic, TruncToInt32TruncatesTowardZeroAndSaturates) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  // The edges are judged after truncation: 2147483647.9 still fits and becomes the maximum, while
  // 2147483648.0 is the first value that saturates. On the negative side -2147483648.9 truncates
  // to the minimum itself. NaN has no nearest integer and answers 0.
  const Case cases[] = {
      {0.0, 0},
      {56.6, 56},
      {382.8, 382},
      {-5.5, -5},
      {-0.9, 0},
      {2147483647.0, kMax},
      {2147483647.9, kMax},
      {2147483648.0, kMax},
      {1e300, kMax},
      {-2147483648.0, kMin},
      {-2147483648.9, kMin},
      {-2147483649.0, kMin},
      {-1e300, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.value), c.expected) << c.value;
}

TEST(SafeArithmetic, TruncToInt64TruncatesTowardZeroAndSaturates) {
  constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
  struct Case {
    double value;
    std::int64_t expected;
  };
  // Near 2^63 doubles are 1024 apart, so 9223372036854774784 is the largest one that fits and the
  // next is already 2^63. The 64-bit maximum itself has no double; converting it to one rounds up
  // to 2^63.
  const Case cases[] = {
      {30.0000011920929, 30},
      {0.9000000357, 0},
      {-0.9, 0},
      {-5.5, -5},
      {9223372036854774784.0, 9223372036854774784},
      {9223372036854775808.0, kMax64},
      {1e300, kMax64},
      {-9223372036854775808.0, kMin64},
      {-1e300, kMin64},
      {std::numeric_limits<double>::infinity(), kMax64},
      {-std::numeric_limits<double>::infinity(), kMin64},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt64(c.value), c.expected) << c.value;
}

TEST(SafeArithmetic, ProductsSumsAndDifferencesWrapAt32Bits) {
  EXPECT_EQ(WrapMulInt32(640, 10), 6400);
  EXPECT_EQ(WrapMulInt32(65536, 65536), 0);
  // The true product 4294967294 is 0xFFFFFFFE, which reads as -2 in 32 bits.
  EXPECT_EQ(WrapMulInt32(kMax, 2), -2);
  // Negating the minimum gives 2^31, one more than the maximum, and wraps back to the minimum.
  EXPECT_EQ(WrapMulInt32(kMin, -1), kMin);
  EXPECT_EQ(WrapAddInt32(kMax, 10), kMin + 9);
  EXPECT_EQ(WrapSubInt32(kMin, 1), kMax);
  EXPECT_EQ(WrapSubInt32(0, -10), 10);
}

TEST(SafeArithmetic, PercentOfTruncatesAndWraps) {
  EXPECT_EQ(PercentOf(640, 10), 64);
  EXPECT_EQ(PercentOf(360, 20), 72);
  EXPECT_EQ(PercentOf(640, 90), 576);
  // The product comes first: 3330 / 100 gives 33, whereas dividing first would give 3 × 10 = 30.
  EXPECT_EQ(PercentOf(333, 10), 33);
  // -33.3 goes toward zero to -33, not down to -34.
  EXPECT_EQ(PercentOf(333, -10), -33);
  // 640 × 4000000 wraps to -1734967296 before the division.
  EXPECT_EQ(PercentOf(640, 4000000), -17349672);
}

}  // namespace
