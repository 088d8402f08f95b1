// The space in which the renderer blends: sRGB-encoded values as they are stored, or linear light.
// Frame and texture values are floats in that space, premultiplied by alpha; this file converts
// 8-bit straight colours into it and back.
#pragma once

#include <cstdint>

namespace vesparo::refhost {

enum class BlendSpace { kSrgb, kLinear };

// A premultiplied colour in the blend space, each channel 0..1.
struct Rgbaf {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// A straight (not premultiplied) 8-bit colour.
struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
};

// One 8-bit sRGB channel as a value in the blend space (0..1).
float DecodeChannel(BlendSpace space, std::uint8_t value);
// A blend-space value (clamped to 0..1, NaN as 0) as an 8-bit sRGB channel, rounded to nearest.
std::uint8_t EncodeChannel(BlendSpace space, float value);

// A straight 8-bit colour as a premultiplied blend-space colour.
Rgbaf Premultiply(BlendSpace space, Rgba8 colour);
// A premultiplied blend-space colour as a straight 8-bit colour.
Rgba8 Unpremultiply(BlendSpace space, Rgbaf colour);

// count premultiplied linear-light colours (R, G, B, A floats each) as straight 8-bit colours
// (R, G, B, A bytes each), the bytes Unpremultiply(kLinear, …) gives, by the baseline's
// EncodeLinearPixels (refhost/linear_encoding.h).
void UnpremultiplyLinear(const float* colours, int count, std::uint8_t* rgba);

// A D3DCOLOR (0xAARRGGBB) as a straight 8-bit colour.
inline Rgba8 FromD3dColor(std::uint32_t argb) {
  return Rgba8{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
               static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

}  // namespace vesparo::refhost
