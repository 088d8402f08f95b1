// The inner loops of the renderer: one covered span of a row, shaded and blended source-over into
// the band's blend-space pixels, four channels of a pixel in one register. The clear per-pixel form
// (RasteriseRows, SampleBilinear, Modulate and BlendOver) is the reference these loops are tested
// against.
#pragma once

#include <cstdint>

#include "refhost/attribute_planes.h"
#include "refhost/simd.h"
#include "refhost/title_texture.h"

namespace refhost {

using simd::Float4;

inline Float4 AlphaOf(Float4 colour) { return __builtin_shufflevector(colour, colour, 3, 3, 3, 3); }

inline void BlendOverPixel(Float4 source, Float4* destination) {
  *destination = source + *destination * (simd::Splat(1.0f) - AlphaOf(source));
}

// The texels of a texture in their storage, with its size.
template <class Value>
struct TexelRows {
  const Value* values;
  int width, height;
};

inline Float4 LoadTexel(const std::uint8_t* p) { return simd::LoadBytes(p); }
inline Float4 LoadTexel(const std::uint16_t* p) { return simd::LoadShorts(p); }

// The texel-space position clamped to the edge texels, as SampleBilinear locates it (NaN as 0).
[[gnu::always_inline]] inline void LocateTexel(float position, int size, int* first, int* second, float* fraction) {
  const float last = static_cast<float>(size - 1);
  if (!(position > 0.0f)) position = 0.0f;
  if (position > last) position = last;
  const int index = static_cast<int>(position);
  *first = index;
  *second = index < size - 1 ? index + 1 : index;
  *fraction = position - static_cast<float>(index);
}

// The raw bilinear mix of the four texels around (x, y), in storage units.
template <class Value>
[[gnu::always_inline]] inline Float4 FilterTexels(const TexelRows<Value>& texels, float x, float y) {
  int x0, x1, y0, y1;
  float fx, fy;
  LocateTexel(x, texels.width, &x0, &x1, &fx);
  LocateTexel(y, texels.height, &y0, &y1, &fy);
  const std::size_t stride = static_cast<std::size_t>(texels.width) * 4;
  const Value* row0 = texels.values + static_cast<std::size_t>(y0) * stride;
  const Value* row1 = texels.values + static_cast<std::size_t>(y1) * stride;
  const Float4 t00 = LoadTexel(row0 + x0 * 4), t10 = LoadTexel(row0 + x1 * 4);
  const Float4 t01 = LoadTexel(row1 + x0 * 4), t11 = LoadTexel(row1 + x1 * 4);
  const Float4 wx = simd::Splat(fx), wy = simd::Splat(fy);
  const Float4 top = t00 + (t10 - t00) * wx;
  const Float4 bottom = t01 + (t11 - t01) * wx;
  return top + (bottom - top) * wy;
}

// A textured span: the filtered texel times the tint (whose scale turns storage units into 0..1).
// Straight texels are premultiplied after filtering, by their filtered alpha.
template <bool kPerspective, class Value>
void ShadeTexturedSpan(const SpanStart& start, const TexelRows<Value>& texels, bool straight, float one,
                       int count, Float4* out) {
  const Float4 colourOnly{1.0f, 1.0f, 1.0f, 0.0f};
  const Float4 alphaLane{0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < count; ++i) {
    const Float4 index = simd::Splat(static_cast<float>(i));
    const Float4 coordinate = start.coordinate + start.coordinateStep * index;
    Float4 tint = start.tint + start.tintStep * index;
    float x = coordinate[0], y = coordinate[1];
    if constexpr (kPerspective) {
      const float w = 1.0f / coordinate[2];
      x = coordinate[0] * w * static_cast<float>(texels.width) - 0.5f;
      y = coordinate[1] * w * static_cast<float>(texels.height) - 0.5f;
      tint = tint * simd::Splat(w);
    }
    Float4 texel = FilterTexels(texels, x, y);
    if (straight) texel = texel * (AlphaOf(texel) * simd::Splat(1.0f / one) * colourOnly + alphaLane);
    BlendOverPixel(texel * tint, out + i);
  }
}

// A span of vertex colour alone.
template <bool kPerspective>
void ShadeColouredSpan(const SpanStart& start, int count, Float4* out) {
  for (int i = 0; i < count; ++i) {
    const Float4 index = simd::Splat(static_cast<float>(i));
    Float4 tint = start.tint + start.tintStep * index;
    if constexpr (kPerspective) {
      const Float4 coordinate = start.coordinate + start.coordinateStep * index;
      tint = tint * simd::Splat(1.0f / coordinate[2]);
    }
    BlendOverPixel(tint, out + i);
  }
}

}  // namespace refhost
