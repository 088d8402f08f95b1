#include "refhost/colour_space.h"

#include <array>
#include <cmath>
#include <vector>

#include "refhost/linear_encoding.h"

namespace vesparo::refhost {

namespace {

double SrgbToLinear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

struct LinearTables {
  // 8-bit sRGB code to linear light.
  std::array<float, 256> decode{};
  // The linear value at which each code's rounding interval ends: code c covers values below
  // upper[c] and at or above upper[c - 1].
  std::array<float, 255> upper{};
  // Codes of 4096 equal steps of linear light, a first guess refined against upper.
  std::array<std::uint8_t, 4097> guess{};

  LinearTables() {
    for (int c = 0; c < 256; ++c) decode[c] = static_cast<float>(SrgbToLinear(c / 255.0));
    for (int c = 0; c < 255; ++c) upper[c] = static_cast<float>(SrgbToLinear((c + 0.5) / 255.0));
    int code = 0;
    for (int i = 0; i <= 4096; ++i) {
      const float value = static_cast<float>(i) / 4096.0f;
      while (code < 255 && value >= upper[code]) ++code;
      guess[i] = static_cast<std::uint8_t>(code);
    }
  }
};

const LinearTables& Tables() {
  static const LinearTables tables;
  return tables;
}

float Clamp01(float value) {
  // Written so that NaN becomes 0.
  if (!(value > 0.0f)) return 0.0f;
  return value < 1.0f ? value : 1.0f;
}

}  // namespace

float DecodeChannel(BlendSpace space, std::uint8_t value) {
  if (space == BlendSpace::kLinear) return Tables().decode[value];
  return static_cast<float>(value) / 255.0f;
}

std::uint8_t EncodeChannel(BlendSpace space, float value) {
  value = Clamp01(value);
  if (space == BlendSpace::kSrgb) return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
  const LinearTables& tables = Tables();
  // The guess is the code of the step's start; the exact code is at most a few above it.
  int code = tables.guess[static_cast<int>(value * 4096.0f)];
  while (code < 255 && value >= tables.upper[code]) ++code;
  return static_cast<std::uint8_t>(code);
}

const LinearEncodingSteps& LinearEncoding() {
  static_assert(std::tuple_size_v<decltype(LinearTables::guess)> == LinearEncodingSteps::kSteps + 1);
  static const LinearEncodingSteps steps = [] {
    const LinearTables& tables = Tables();
    LinearEncodingSteps made{};
    for (int i = 0; i <= LinearEncodingSteps::kSteps; ++i) made.code[i] = tables.guess[i];
    for (int c = 0; c < 255; ++c) made.next[c] = tables.upper[c];
    made.next[255] = 2.0f;
    return made;
  }();
  return steps;
}

void UnpremultiplyLinear(const float* colours, int count, std::uint8_t* rgba) {
  EncodeLinearPixels(colours, count, rgba);
}

Rgbaf Premultiply(BlendSpace space, Rgba8 colour) {
  const float alpha = static_cast<float>(colour.a) / 255.0f;
  return Rgbaf{DecodeChannel(space, colour.r) * alpha, DecodeChannel(space, colour.g) * alpha,
               DecodeChannel(space, colour.b) * alpha, alpha};
}

Rgba8 Unpremultiply(BlendSpace space, Rgbaf colour) {
  const float alpha = Clamp01(colour.a);
  if (alpha == 0.0f) return Rgba8{0, 0, 0, 0};
  // Opaque pixels, most of a frame, need no division.
  if (alpha == 1.0f)
    return Rgba8{EncodeChannel(space, colour.r), EncodeChannel(space, colour.g), EncodeChannel(space, colour.b), 255};
  return Rgba8{EncodeChannel(space, colour.r / alpha), EncodeChannel(space, colour.g / alpha),
               EncodeChannel(space, colour.b / alpha), static_cast<std::uint8_t>(alpha * 255.0f + 0.5f)};
}

}  // namespace vesparo::refhost
