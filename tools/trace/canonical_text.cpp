/*
 * Builds the trace's text forms on one fixed-width hex routine, with matrices going through the
 * float form element by element.
 */
#include "tools/trace/canonical_text.h"

#include <charconv>
#include <cstring>

namespace vesparo::trace {

namespace {

std::string HexDigits(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  // Filled from the last digit back, lowest four bits first: 0x1A gives "0000001a".
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
  return text;
}

}  // namespace

std::string FloatText(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Shortest round-trip decimal: exact algorithms, no locale, the same on every C++17 library.
  char decimal[64];
  const auto result = std::to_chars(decimal, decimal + sizeof decimal, value);
  // to_chars writes no terminating null, so the string must end at result.ptr.
  return HexDigits(bits) + ":" + std::string(decimal, result.ptr);
}

std::string Hex32(std::uint32_t value) { return "0x" + HexDigits(value); }

std::string HresultText(std::int32_t hr) { return Hex32(static_cast<std::uint32_t>(hr)); }

std::string MatrixText(const D3DXMATRIX& matrix) {
  std::string text;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The text is empty only before the first element, so no space leads or trails.
      if (!text.empty()) text += ' ';
      text += FloatText(matrix.m[r][c]);
    }
  return text;
}

}  // namespace vesparo::trace
