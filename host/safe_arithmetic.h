// The integer arithmetic of the framework, the effects and the text code, written so that it is
// defined for every input: a float that leaves the int32 range saturates (NaN reads as 0), and 32-bit
// products, sums and differences wrap as they would on a 32-bit machine instead of overflowing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero; values beyond the int32 range give its nearest end, NaN gives 0.
inline std::int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Truncates toward zero when the value is a positive int32; false otherwise (also for NaN).
inline bool TruncToPositiveInt32(double value, std::int32_t* out) {
  if (!(value >= 1.0 && value < 2147483648.0)) return false;
  *out = static_cast<std::int32_t>(value);
  return true;
}

inline std::int32_t WrapMulInt32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapAddInt32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapSubInt32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// size × percent ÷ 100 in 32-bit signed integers, the division truncating toward zero.
inline std::int32_t PercentOf(std::int32_t size, std::int32_t percent) { return WrapMulInt32(size, percent) / 100; }

// Truncates toward zero; values beyond the int64 range give its nearest end, NaN gives 0.
inline std::int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}
