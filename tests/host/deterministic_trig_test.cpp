// The portable sine and cosine against correctly rounded references for angles up to the largest
// double, bounded everywhere, and the same bits on every build.
#include "host/deterministic_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// How many doubles lie between a and b (0 when equal; +0 and -0 count as equal).
std::uint64_t UlpsApart(double a, double b) {
  // Maps a double to an integer that rises with its value. The bits of a negative double read as a
  // negative integer but grow the wrong way, so they are subtracted from the minimum: -0 gives 0,
  // the same as +0, and the smallest negative denormal gives -1.
  const auto ordered = [](double v) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
  };
  const std::int64_t x = ordered(a), y = ordered(b);
  // The subtraction is done unsigned because two doubles of opposite sign can lie further apart
  // than a signed 64-bit integer holds. A NaN gets no special treatment; set against an ordinary
  // number such as 1.0, its bits give a huge distance, so a limit of 1 fails.
  return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
               : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
}

// The values are written as hexadecimal floats, which fix every bit; the decimal angle beside each
// row is only for the reader.
struct Reference {
  double angle, sine, cosine;
};

// sin and cos correctly rounded, worked out at 4000 bits by tests/support/make_trig_reference.py.
constexpr Reference kReferences[] = {
    {0x0.0000000000001p-1022, 0x0.0000000000001p-1022, 0x1.0000000000000p+0},  // 0x1p-1074
    {0x1.0000000000000p-30, 0x1.0000000000000p-30, 0x1.0000000000000p+0},      // 0x1p-30
    {0x1.0000000000000p-1, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},        // 0.5
    {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},        // 0.78539816339744828
    {0x1.921fb54442d19p-1, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1},        // 0.78539816339744839
    {0x1.0000000000000p+0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},        // 1
    {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},       // 1.5707963267948966
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},      // 3.1415926535897931
    {-0x1.2d97c7f3321d2p+2, 0x1.0000000000000p+0, -0x1.a79394c9e8a0ap-53},     // -4.7123889803846897
    {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},      // 6.2831853071795862
    {0x1.4000000000000p+3, -0x1.1689ef5f34f52p-1, -0x1.ad9ac890c6b1fp-1},      // 10
    {-0x1.9000000000000p+6, 0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},       // -100
    {0x1.6300000000000p+8, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},     // 355
    {0x1.f440000000000p+9, 0x1.fd948c50a7a0dp-1, 0x1.8dbff75eb664fp-4},        // 1000.5
    {0x1.6000000000000p+4, -0x1.220a29f6eb9f4p-7, -0x1.fffadd8d4acdap-1},      // 22
    {0x1.979c000000000p+16, -0x1.719a47d3fbb00p-17, -0x1.ffffffff7a987p-1},    // 104348
    {-0x1.921fb60000000p+2, -0x1.777a5cf72ceadp-23, 0x1.fffffffffff76p-1},     // -6.2831854820251465
    {0x1.2d97c80000000p+4, 0x1.99bc5b961b1aap-25, 0x1.ffffffffffff6p-1},       // 18.849555969238281
    {0x1.81cd6c8b43958p+13, -0x1.687d5890974a5p-1, 0x1.6b94c3bbe24b8p-1},      // 12345.678
    {-0x1.869f400000000p+16, -0x1.6a2b190117259p-1, -0x1.69e8b0c33e556p-1},    // -99999.25
    {0x1.e847fc0000000p+19, -0x1.db3076758c873p-2, 0x1.c5889dec64d25p-1},      // 999999.875
    {0x1.32cbd18ae0000p+19, 0x1.1e73ce81958c0p-6, 0x1.ffebf72c4adbep-1},       // 6.2831854820251465e5
    {0x1.e848000000000p+19, -0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},      // 1e6
    {0x1.7f7ec53a8d491p+21, -0x1.eacd7c60e9693p-33, 0x1.0000000000000p+0},     // 3.1415926535897931e6
    {-0x1.443fd00000000p+26, -0x1.b512e82f98256p-1, 0x1.0aaa58cee6d36p-1},     // -8.5e7
    {0x1.dcd6500000000p+29, 0x1.1778cae83c69bp-1, 0x1.acff8c7364234p-1},       // 1e9
    {0x1.05ef39b200000p+42, -0x1.733f83897c107p-3, -0x1.f7847e7869344p-1},     // 4.5e12
    {-0x1.652861eb6c8bap+52, -0x1.d545039ee968bp-2, 0x1.c7126dc5a5cf4p-1},     // -6.2831854820251465e15
    {0x1.bc16d674ec800p+59, -0x1.fc66798d05d2ep-1, 0x1.e4da072c0759ap-4},      // 1e18
    {0x1.121d335973840p+60, 0x1.5817617f2a174p-5, 0x1.ff8c5338c9ff8p-1},       // 1.2345e18
    {-0x1.0000000000000p+63, -0x1.fff6dfd42dc54p-1, 0x1.82aa375b3c33ep-7},     // -9.2233720368547758e18
    {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},      // 1e22
    {0x1.10a15d3b2c584p+102, -0x1.b577133b4e744p-1, -0x1.0a05e57277131p-1},    // 5.4e30
    {0x1.fffffe0000000p+127, -0x1.0b33665089575p-1, 0x1.b4bf2c79bdfcep-1},     // 3.4028234663852886e38
    {-0x1.11b0ec57e649ap+166, 0x1.ec083ac81db28p-2, 0x1.c105714551003p-1},     // -1e50
    {0x1.249ad2594c37dp+332, -0x1.85c5e5b929359p-2, 0x1.d9757496841f5p-1},     // 1e100
    {0x1.8708279e4bc5bp+499, -0x1.0b62e3d2c2d79p-1, 0x1.b4a21afcc3bb4p-1},     // 2.5e150
    {0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61},    // 6381956970095103p797
    {0x1.4e718d7d7625ap+664, -0x1.49b644938c64cp-1, 0x1.87b4df51f679ep-1},     // 1e200
    {-0x1.5825b21d7f88bp+833, -0x1.779a89a9b1b41p-1, 0x1.5bf1fb157aa5dp-1},    // -7.7e250
    {0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1, -0x1.2699022adc4c1p-1},    // 1e300
    {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},    // 1.7976931348623157e308
};

TEST(DeterministicTrigReference, WithinAnUlpOfTheCorrectlyRoundedValueUpToTheLargestDouble) {
  for (const Reference& row : kReferences) {
    // One row serves both signs because sine is odd and cosine is even: the expected sine changes
    // sign with the angle, the expected cosine does not.
    for (const double sign : {1.0, -1.0}) {
      const double x = sign * row.angle;
      const double sine = vesparo::DeterministicSin(x), cosine = vesparo::DeterministicCos(x);
      EXPECT_LE(UlpsApart(sine, sign * row.sine), 1u) << std::hexfloat << x << " sine " << sine;
      EXPECT_LE(UlpsApart(cosine, row.cosine), 1u) << std::hexfloat << x << " cosine " << cosine;
    }
  }
}

// Angles spread over every exponent of the finite doubles, from one deterministic sequence.
template <class Visit>
void ForSpreadAngles(int count, Visit visit) {
  // The seed, the step below and the way its bits are used all feed the recorded digest in
  // SameBitsOnEveryBuild, so changing any of them changes that value even when the routines stay
  // the same.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps modulo 2^64 by definition, so the sequence is the same on every
    // platform. Multiplier and increment are both odd, so the lowest bit flips at each step and
    // the signs taken from it below alternate.
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The top 53 bits become a fraction below 1, exactly as many bits as a double holds, so the
    // mantissa runs from 1 up to 2.
    const double mantissa = 1.0 + static_cast<double>(state >> 11) * 0x1p-53;
    const int exponent = static_cast<int>((state >> 3) % 1090u) - 64;  // 2^-64 to 2^1025
    const double x = std::ldexp((state & 1u) != 0 ? -mantissa : mantissa, exponent);
    // Exponents 1024 and 1025 overflow to infinity and are skipped here, about 2 draws in 1090, so
    // visit runs somewhat fewer than count times.
    if (std::isfinite(x)) visit(x);
  }
}

TEST(DeterministicTrigReference, EveryFiniteAngleGivesAPointOfTheUnitCircle) {
  int failures = 0;
  ForSpreadAngles(200000, [&failures](double x) {
    const double s = vesparo::DeterministicSin(x), c = vesparo::DeterministicCos(x);
    // Every comparison with a NaN is false, so a NaN result counts as a failure here without a
    // check of its own.
    const bool onCircle = s >= -1.0 && s <= 1.0 && c >= -1.0 && c <= 1.0 && std::fabs(s * s + c * c - 1.0) < 1e-15;
    // The count goes up only for a failing angle, and only the first five are printed. The check
    // after the loop still reports the full number without flooding the log.
    if (!onCircle && ++failures <= 5) ADD_FAILURE() << std::hexfloat << x << ": " << s << ", " << c;
  });
  EXPECT_EQ(failures, 0);
  // The spread angles stop at 2^-64 on the small side and are not sure to hit the largest double,
  // so the ends of the range and both zeros are tried by name.
  for (const double x : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::denorm_min(), 0.0, -0.0}) {
    EXPECT_LE(std::fabs(vesparo::DeterministicSin(x)), 1.0) << x;
    EXPECT_LE(std::fabs(vesparo::DeterministicCos(x)), 1.0) << x;
  }
}

#if defined(__GLIBC__)
// The GNU maths library is within an ulp itself; 32-bit Windows' is not trusted far out.
TEST(DeterministicTrigReference, WithinAnUlpOfTheGnuMathsLibrary) {
  int failures = 0;
  ForSpreadAngles(200000, [&failures](double x) {
    // Both functions must be close for an angle to pass, and an angle where both are off counts as
    // one failure.
    const bool close = UlpsApart(vesparo::DeterministicSin(x), std::sin(x)) <= 1 &&
                       UlpsApart(vesparo::DeterministicCos(x), std::cos(x)) <= 1;
    if (!close && ++failures <= 5) ADD_FAILURE() << std::hexfloat << x;
  });
  EXPECT_EQ(failures, 0);
}
#endif

// Every build computes the same bits: a digest of sine and cosine over the spread angles, recorded
// once. It changes only with a deliberate change of the routines (then record the new value).
TEST(DeterministicTrigReference, SameBitsOnEveryBuild) {
  std::uint64_t digest = 0xCBF29CE484222325u;
  // Folds the eight bytes of a double into the digest, lowest first, each by an exclusive or and
  // then a multiplication that wraps at 64 bits. Shifting the bytes out of an integer keeps the
  // result independent of the machine's byte order.
  const auto fold = [&digest](double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 8; ++k) digest = (digest ^ ((bits >> (8 * k)) & 0xFFu)) * 0x100000001B3u;
  };
  // The digest depends on order, so sine must be folded before cosine, and the number of angles
  // must stay as it is for the recorded value to hold.
  ForSpreadAngles(200000, [&fold](double x) {
    fold(vesparo::DeterministicSin(x));
    fold(vesparo::DeterministicCos(x));
  });
  // This is stricter than the distance checks above: a result one ulp away changes the digest, and
  // so does -0 in place of +0, which UlpsApart treats as equal.
  EXPECT_EQ(digest, 0xECE4D13CE5656D90u) << std::hex << digest;
}

}  // namespace
