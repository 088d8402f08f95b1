// Reduction of any finite double by quarter turns: x = quadrant × pi/2 + r, |r| <= pi/4, with r as
// the sum of two doubles. It multiplies x's 53-bit significand by the bits of 2/pi that matter for
// its exponent (the bits whose products are multiples of 4 are left out), in 32-bit integer words,
// so that the result is exact to far beyond a double and the same on every build. Three-part
// subtraction of n × pi/2 loses everything once n × pi/2 no longer fits a few doubles; this does not.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vesparo::trig_detail {

// The bits of 2/pi after the binary point, 32 to a word, most significant first: 1280 bits, more
// than the 1162 that the largest finite double needs.
inline constexpr std::uint32_t kTwoOverPiBits[40] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D};

// 192 bits of 2/pi from bit number `first` on (bit 1 has the weight 1/2): enough for the 53 bits of
// the significand, the two bits of the quadrant and more than 120 bits of the remainder, which is
// what the closest approach of a double to a multiple of pi/2 needs.
constexpr int kWindowWords = 6;
constexpr int kWindowBits = 32 * kWindowWords;

// Little-endian words of significand × window.
using ReductionProduct = std::uint32_t[2 + kWindowWords];

inline void MultiplyByTwoOverPi(std::uint64_t significand, int first, ReductionProduct& product) {
  const int word = (first - 1) / 32;
  const int shift = (first - 1) % 32;
  std::uint32_t window[kWindowWords];  // little-endian
  for (int k = 0; k < kWindowWords; ++k) {
    const std::uint32_t high = kTwoOverPiBits[word + k];
    const std::uint32_t low = kTwoOverPiBits[word + k + 1];
    window[kWindowWords - 1 - k] = shift == 0 ? high : (high << shift) | (low >> (32 - shift));
  }
  const std::uint32_t factor[2] = {static_cast<std::uint32_t>(significand),
                                   static_cast<std::uint32_t>(significand >> 32)};
  std::memset(product, 0, sizeof(ReductionProduct));
  for (int i = 0; i < 2; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kWindowWords; ++j) {
      const std::uint64_t sum = std::uint64_t{factor[i]} * window[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    product[i + kWindowWords] = static_cast<std::uint32_t>(carry);
  }
}

// Bits [low, low + 64) of the product; bits past its top read as 0.
inline std::uint64_t ProductBits(const ReductionProduct& product, int low) {
  constexpr int kWords = 2 + kWindowWords;
  const auto word = [&product](int i) -> std::uint64_t { return i < kWords ? product[i] : 0u; };
  const int at = low / 32, shift = low % 32;
  const std::uint64_t bits = word(at) | (word(at + 1) << 32);
  return shift == 0 ? bits : (bits >> shift) | (word(at + 2) << (64 - shift));
}

// a × b - round(a × b), exactly, by Dekker's splitting (no fused multiply-add is used anywhere).
inline double ProductError(double a, double b, double rounded) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a, cb = kSplitter * b;
  const double aHigh = ca - (ca - a), aLow = a - aHigh;
  const double bHigh = cb - (cb - b), bLow = b - bHigh;
  return ((aHigh * bHigh - rounded) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// 2^exponent, exactly, for exponents of normal doubles.
inline double PowerOfTwo(int exponent) {
  const std::uint64_t bits = static_cast<std::uint64_t>(exponent + 1023) << 52;
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct QuarterTurns {
  int quadrant;  // 0 to 3
  double high, low;
};

// Defined for finite x; |x| <= pi/4 is returned as it is.
inline QuarterTurns ReduceQuarterTurns(double x) {
  constexpr double kQuarterTurnLimit = 0.78539816339744830962;  // pi/4
  if (std::fabs(x) <= kQuarterTurnLimit) return {0, x, 0.0};

  std::uint64_t raw = 0;
  std::memcpy(&raw, &x, sizeof raw);
  const bool negative = (raw >> 63) != 0;
  const int biasedExponent = static_cast<int>((raw >> 52) & 0x7FF);  // |x| > pi/4: never subnormal
  const std::uint64_t significand = (raw & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int exponent = biasedExponent - 1075;  // |x| = significand × 2^exponent

  // The bits of 2/pi before `first` only add multiples of 4 quarter turns.
  const int first = exponent - 1 > 1 ? exponent - 1 : 1;
  ReductionProduct product;
  MultiplyByTwoOverPi(significand, first, product);
  // |x| × 2/pi = product × 2^-fractionBits, up to the bits of 2/pi past the window.
  const int fractionBits = first + kWindowBits - 1 - exponent;
  int quadrant = static_cast<int>(ProductBits(product, fractionBits) & 3u);
  std::uint64_t fractionHigh = ProductBits(product, fractionBits - 64);
  std::uint64_t fractionLow = ProductBits(product, fractionBits - 128);

  // To the nearest quarter turn: a fraction of a half or more counts from the next one, negatively.
  bool fractionNegative = false;
  if ((fractionHigh >> 63) != 0) {
    quadrant = (quadrant + 1) & 3;
    fractionNegative = true;
    fractionLow = ~fractionLow + 1u;
    fractionHigh = ~fractionHigh + (fractionLow == 0 ? 1u : 0u);
  }

  double high = 0.0, low = 0.0;
  if (fractionHigh != 0 || fractionLow != 0) {
    // The fraction's leading 106 bits as two doubles, each exact.
    const int leading = fractionHigh != 0 ? std::countl_zero(fractionHigh) : 64 + std::countl_zero(fractionLow);
    std::uint64_t top = 0, next = 0;
    if (leading == 0) {
      top = fractionHigh;
      next = fractionLow;
    } else if (leading < 64) {
      top = (fractionHigh << leading) | (fractionLow >> (64 - leading));
      next = fractionLow << leading;
    } else {
      top = fractionLow << (leading - 64);
    }
    const double fHigh = static_cast<double>(top >> 11) * PowerOfTwo(-53 - leading);
    const double fLow = static_cast<double>(((top & 0x7FFu) << 42) | (next >> 22)) * PowerOfTwo(-106 - leading);
    // Quarter turns to radians with pi/2 in two parts.
    constexpr double kHalfPiHigh = 1.57079632679489655800e+00;
    constexpr double kHalfPiLow = 6.12323399573676603587e-17;
    const double product0 = fHigh * kHalfPiHigh;
    const double rest = ProductError(fHigh, kHalfPiHigh, product0) + (fHigh * kHalfPiLow + fLow * kHalfPiHigh);
    high = product0 + rest;
    low = rest - (high - product0);
  }
  if (fractionNegative) {
    high = -high;
    low = -low;
  }
  if (negative) {
    // -x = -quadrant quarter turns - r.
    quadrant = (4 - quadrant) & 3;
    high = -high;
    low = -low;
  }
  return {quadrant, high, low};
}

}  // namespace vesparo::trig_detail
