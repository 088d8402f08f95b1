// 32-bit integer arithmetic as the text code defines it: sums that wrap in two's complement (the
// host's margins are used as they are, however large), and float-to-int conversions that truncate
// toward zero and never leave the int32 range.
#pragma once

#include <cstdint>

namespace vesparo::text {

constexpr std::int32_t WrapAddInt32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSubInt32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Truncates toward zero; values beyond the int32 range saturate, NaN gives 0.
constexpr std::int32_t TruncToInt32(double value) {
  if (!(value == value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(value);
}

// Truncates toward zero when the value is a positive int32; false otherwise (also for NaN).
constexpr bool TruncToPositiveInt32(double value, std::int32_t* out) {
  if (!(value >= 1.0 && value < 2147483648.0)) return false;
  *out = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace vesparo::text
