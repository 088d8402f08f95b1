// The inner loops of the renderer: one covered span of a row, shaded and blended source-over into
// the band's blend-space pixels, four channels of a pixel in one register. The clear per-pixel form
// (RasteriseRows, SampleBilinear, Modulate and BlendOver) is the reference these loops are tested
// against.
//
// The loops live in the inline namespace of the instruction set they are compiled for (see
// simd.h); refhost/span_kernels.h hands out the textured ones of each set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "refhost/attribute_planes.h"
#include "refhost/simd.h"
#include "refhost/title_texture.h"

namespace vesparo::refhost {

// The texels of a texture in their storage, with its size and row stride in texels (a padding
// column and row beyond the last).
template <class Value>
struct TexelRows {
  const Value* values;
  int width, height, stride;
};

// Pixels [begin, end) of a span.
struct PixelRange {
  int begin, end;
};

inline namespace VESPARO_SPAN_ISA {

using simd::Float4;

// Minimum, maximum and clamp of the set's own (the standard ones, compiled here for a wider set,
// could be taken for the baseline's where they are not inlined).
template <class T>
inline T Least(T a, T b) { return b < a ? b : a; }
template <class T>
inline T Most(T a, T b) { return a < b ? b : a; }
inline double ClampTo(double value, double low, double high) { return Least(Most(value, low), high); }

inline Float4 AlphaOf(Float4 colour) { return __builtin_shufflevector(colour, colour, 3, 3, 3, 3); }

inline void BlendOverPixel(Float4 source, Float4* destination) {
  *destination = source + *destination * (simd::Splat(1.0f) - AlphaOf(source));
}


inline void LoadTexelPair(const std::uint8_t* p, Float4* first, Float4* second) {
  simd::LoadBytePair(p, first, second);
}
inline void LoadTexelPair(const std::uint16_t* p, Float4* first, Float4* second) {
  simd::LoadShortPair(p, first, second);
}


inline PixelRange Intersect(PixelRange a, PixelRange b) {
  const PixelRange both{Most(a.begin, b.begin), Least(a.end, b.end)};
  return both.begin < both.end ? both : PixelRange{0, 0};
}

// The pixels i of [0, limit) whose texel-space position origin + step × i, computed in floats as
// the span loop computes it, lies in (0, last], where clamping leaves it as it is. The position is
// monotonic in i (each float step rounds monotonically), so they are one run: found from an
// estimate, then moved pixel by pixel to the exact ends.
inline PixelRange InsideRange(float origin, float step, float last, int limit) {
  auto inside = [&](int i) {
    const float at = origin + step * static_cast<float>(i);
    return at > 0.0f && at <= last;
  };
  if (!(__builtin_fabsf(origin) < 1e30f) || !(__builtin_fabsf(step) < 1e30f) || limit <= 0) return PixelRange{0, 0};
  if (step == 0.0f) return inside(0) ? PixelRange{0, limit} : PixelRange{0, 0};
  // Where the position crosses 0 and last, roughly.
  const double toZero = -static_cast<double>(origin) / step, toLast = (static_cast<double>(last) - origin) / step;
  const double first = Least(toZero, toLast), past = Most(toZero, toLast);
  int seed = static_cast<int>(ClampTo((first + past) / 2.0, 0.0, limit - 1.0));
  if (!inside(seed)) {
    // The run is empty or too short for the estimate to land in it: its neighbours are looked at.
    int found = -1;
    for (int i = Most(0, seed - 2); i <= Least(limit - 1, seed + 2) && found < 0; ++i)
      if (inside(i)) found = i;
    if (found < 0) return PixelRange{0, 0};
    seed = found;
  }
  int begin = static_cast<int>(ClampTo(first, 0.0, static_cast<double>(seed)));
  int end = static_cast<int>(ClampTo(past, static_cast<double>(seed), limit - 1.0)) + 1;
  // The estimates are off by a few pixels at most; each step below moves one.
  while (begin < seed && !inside(begin)) ++begin;
  while (begin > 0 && inside(begin - 1)) --begin;
  while (end > seed + 1 && !inside(end - 1)) --end;
  while (end < limit && inside(end)) ++end;
  return PixelRange{begin, end};
}

// Texel-space positions clamped to [0, last] (NaN as 0), as SampleBilinear clamps them, split into
// the texel index and the fraction toward the next texel.
inline void LocateTexels(Float4 position, float last, simd::Int4* index, Float4* fraction) {
  const simd::Int4 positive = position > simd::Splat(0.0f);
  position = __builtin_bit_cast(Float4, __builtin_bit_cast(simd::Int4, position) & positive);
  const simd::Int4 beyond = position > simd::Splat(last);
  position = __builtin_bit_cast(Float4, (__builtin_bit_cast(simd::Int4, position) & ~beyond) |
                                            (__builtin_bit_cast(simd::Int4, simd::Splat(last)) & beyond));
  *index = __builtin_convertvector(position, simd::Int4);
  *fraction = position - __builtin_convertvector(*index, Float4);
}

// One pixel: the four texels from top (its upper left) and the row below mixed by the fractions wx
// and wy, times the tint, blended into out.
template <bool kStraight, class Value>
[[gnu::always_inline]] inline void ShadeTexel(const Value* top, std::size_t stride, Float4 wx, Float4 wy,
                                              Float4 tint, float one, Float4* out) {
  const Value* bottom = top + stride * 4;
#if defined(__AVX2__)
  // Both rows' mixes along x in one register: [upper lower] = [t00 t01] + ([t10 t11] − [t00 t01]) × wx.
  simd::Float8 left, right;
  simd::LoadTexelPairs(top, bottom, &left, &right);
  const simd::Float8 mixed = left + (right - left) * __builtin_shufflevector(wx, wx, 0, 1, 2, 3, 0, 1, 2, 3);
  const Float4 upper = __builtin_shufflevector(mixed, mixed, 0, 1, 2, 3);
  const Float4 lower = __builtin_shufflevector(mixed, mixed, 4, 5, 6, 7);
#else
  Float4 t00, t10, t01, t11;
  LoadTexelPair(top, &t00, &t10);
  LoadTexelPair(bottom, &t01, &t11);
  const Float4 upper = t00 + (t10 - t00) * wx;
  const Float4 lower = t01 + (t11 - t01) * wx;
#endif
  Float4 texel = upper + (lower - upper) * wy;
  if constexpr (kStraight) {
    const Float4 colourOnly{1.0f, 1.0f, 1.0f, 0.0f}, alphaLane{0.0f, 0.0f, 0.0f, 1.0f};
    texel = texel * (AlphaOf(texel) * simd::Splat(1.0f / one) * colourOnly + alphaLane);
  }
  BlendOverPixel(texel * tint, out);
}

#if defined(__AVX2__)
// Two neighbouring pixels of out in one register of eight floats, each lane by the same operations
// as ShadeTexel's: tops are the pixels' upper left texels, wx, wy and tint each pixel's four lanes.
template <bool kStraight, class Value>
[[gnu::always_inline]] inline void ShadeTexelPair(const Value* top0, const Value* top1, std::size_t stride,
                                                  simd::Float8 wx, simd::Float8 wy, simd::Float8 tint, float one,
                                                  Float4* out) {
  // The same texel of both pixels side by side.
  simd::Float8 t00, t10, t01, t11;
  simd::LoadTexelPairs(top0, top1, &t00, &t10);
  simd::LoadTexelPairs(top0 + stride * 4, top1 + stride * 4, &t01, &t11);
  const simd::Float8 upper = t00 + (t10 - t00) * wx;
  const simd::Float8 lower = t01 + (t11 - t01) * wx;
  simd::Float8 texel = upper + (lower - upper) * wy;
  auto alphaOf = [](simd::Float8 v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); };
  if constexpr (kStraight) {
    const simd::Float8 colourOnly{1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    const simd::Float8 alphaLane{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float scale = 1.0f / one;
    const simd::Float8 scale8{scale, scale, scale, scale, scale, scale, scale, scale};
    texel = texel * (alphaOf(texel) * scale8 * colourOnly + alphaLane);
  }
  const simd::Float8 source = texel * tint;
  simd::Float8 destination;
  std::memcpy(&destination, out, sizeof destination);
  const simd::Float8 ones{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  destination = source + destination * (ones - alphaOf(source));
  std::memcpy(out, &destination, sizeof destination);
}
#endif

// A textured span, four pixels at a time: their texel positions located together, then each pixel's
// filtered texel times its tint (whose scale turns storage units into 0..1). Straight texels are
// premultiplied after filtering, by their filtered alpha.
// kFlatTint: the tint is the same at every pixel (no perspective and no step), so it is not
// stepped; the sums that skips would add exact zeros.
// kFlatRow: the texel-space y does not step along the row (no perspective, an upright quad), so
// every pixel reads the same two texel rows with the same fraction: they are located once, from the
// value each pixel's own sum would give (y + 0 × i is y).
template <bool kPerspective, bool kStraight, bool kFlatTint, bool kFlatRow, class Value>
void ShadeTexturedSpan(const SpanStart& start, const TexelRows<Value>& texels, float one, int count, Float4* out) {
  static_assert(!(kPerspective && kFlatTint) && !(kPerspective && kFlatRow));
  const float lastX = static_cast<float>(texels.width - 1), lastY = static_cast<float>(texels.height - 1);
  const Float4 lanes{0.0f, 1.0f, 2.0f, 3.0f};
  const Float4 x0 = simd::Splat(start.coordinate[0]), xStep = simd::Splat(start.coordinateStep[0]);
  const Float4 y0 = simd::Splat(start.coordinate[1]), yStep = simd::Splat(start.coordinateStep[1]);
  const Float4 w0 = simd::Splat(start.coordinate[2]), wStep = simd::Splat(start.coordinateStep[2]);
  const std::size_t stride = static_cast<std::size_t>(texels.stride);
  // The pixels (counted in whole groups of four, which may reach past the span's end) whose
  // positions need no clamp; none with perspective.
  PixelRange inside{0, 0};
  if constexpr (!kPerspective) {
    const int limit = (count + 3) / 4 * 4;
    inside = kFlatRow ? InsideRange(start.coordinate[0], start.coordinateStep[0], lastX, limit)
                      : Intersect(InsideRange(start.coordinate[0], start.coordinateStep[0], lastX, limit),
                                  InsideRange(start.coordinate[1], start.coordinateStep[1], lastY, limit));
  }
  // The one row of a flat span: clamped as every pixel's own would be (for a position inside the
  // texture the clamp changes nothing, so it gives what the unclamped form gives).
  const Value* flatRow = texels.values;
  Float4 flatWy = simd::Splat(0.0f);
  if constexpr (kFlatRow) {
    simd::Int4 row;
    Float4 fy;
    LocateTexels(y0 + yStep * simd::Splat(0.0f), lastY, &row, &fy);
    flatRow = texels.values + static_cast<std::size_t>(row[0]) * stride * 4;
    flatWy = simd::Broadcast<0>(fy);
  }
#if defined(__AVX2__)
  const simd::Float8 tint8 = __builtin_shufflevector(start.tint, start.tint, 0, 1, 2, 3, 0, 1, 2, 3);
  const simd::Float8 tintStep8 = __builtin_shufflevector(start.tintStep, start.tintStep, 0, 1, 2, 3, 0, 1, 2, 3);
  const simd::Float8 flatWy8 = __builtin_shufflevector(flatWy, flatWy, 0, 1, 2, 3, 0, 1, 2, 3);
#endif
  // One group of four pixels from i. kClamped: its positions are clamped (always right; the
  // groups wholly inside the texture skip it); kWhole: all four pixels lie in the span.
  auto group = [&](int i, auto clamped, auto whole) {
    constexpr bool kClamped = decltype(clamped)::value, kWhole = decltype(whole)::value;
    const Float4 index = simd::Splat(static_cast<float>(i)) + lanes;
    Float4 x = x0 + xStep * index, y = y0 + yStep * index, inverseW = simd::Splat(1.0f);
    if constexpr (kPerspective) {
      const Float4 w = simd::Splat(1.0f) / (w0 + wStep * index);
      inverseW = w;
      x = x * w * simd::Splat(static_cast<float>(texels.width)) - simd::Splat(0.5f);
      y = y * w * simd::Splat(static_cast<float>(texels.height)) - simd::Splat(0.5f);
    }
    simd::Int4 column, row{};
    Float4 fx, fy{};
    if constexpr (!kClamped) {
      // Every lane lies inside the texture already: the clamp would change nothing.
      column = __builtin_convertvector(x, simd::Int4);
      fx = x - __builtin_convertvector(column, Float4);
      if constexpr (!kFlatRow) {
        row = __builtin_convertvector(y, simd::Int4);
        fy = y - __builtin_convertvector(row, Float4);
      }
    } else {
      LocateTexels(x, lastX, &column, &fx);
      if constexpr (!kFlatRow) LocateTexels(y, lastY, &row, &fy);
    }
    auto tintAt = [&](Float4 pixel, Float4 w) {
      if constexpr (kFlatTint) return start.tint;
      const Float4 tint = start.tint + start.tintStep * pixel;
      return kPerspective ? tint * w : tint;
    };
    auto topOf = [&](int k) {
      if constexpr (kFlatRow) return flatRow + static_cast<std::size_t>(column[k]) * 4;
      return texels.values + (static_cast<std::size_t>(row[k]) * stride + static_cast<std::size_t>(column[k])) * 4;
    };
    auto shade = [&](auto lane) {
      constexpr int k = decltype(lane)::value;
      const Float4 wy = kFlatRow ? flatWy : simd::Broadcast<k>(fy);
      ShadeTexel<kStraight>(topOf(k), stride, simd::Broadcast<k>(fx), wy,
                            tintAt(simd::Broadcast<k>(index), simd::Broadcast<k>(inverseW)), one, out + i + k);
    };
#if defined(__AVX2__)
    // Two pixels in one register: lanes k and k + 1 (neighbours in out), each lane's values as the
    // single pixel's.
    auto shadePair = [&](auto lane) {
      constexpr int k = decltype(lane)::value;
      // The lane from the type, not k: clang takes k here for a capture, which this lambda has none of.
      auto pair = [](Float4 value) {
        constexpr int first = decltype(lane)::value;
        return __builtin_shufflevector(value, value, first, first, first, first, first + 1, first + 1, first + 1,
                                       first + 1);
      };
      simd::Float8 tint = tint8;
      if constexpr (!kFlatTint) {
        tint = tint8 + tintStep8 * pair(index);
        if constexpr (kPerspective) tint = tint * pair(inverseW);
      }
      const simd::Float8 wy = kFlatRow ? flatWy8 : pair(fy);
      ShadeTexelPair<kStraight>(topOf(k), topOf(k + 1), stride, pair(fx), wy, tint, one, out + i + k);
    };
    if (kWhole || count - i >= 4) {
      shadePair(std::integral_constant<int, 0>{});
      shadePair(std::integral_constant<int, 2>{});
      return;
    }
    if (count - i > 1) {
      shadePair(std::integral_constant<int, 0>{});
      if (count - i > 2) shade(std::integral_constant<int, 2>{});
      return;
    }
    shade(std::integral_constant<int, 0>{});
#else
    shade(std::integral_constant<int, 0>{});
    if (kWhole || count - i >= 4) {
      shade(std::integral_constant<int, 1>{});
      shade(std::integral_constant<int, 2>{});
      shade(std::integral_constant<int, 3>{});
      return;
    }
    if (count - i > 1) shade(std::integral_constant<int, 1>{});
    if (count - i > 2) shade(std::integral_constant<int, 2>{});
#endif
  };
  // The groups before the first wholly inside the texture, those inside (whole groups alone), and
  // the rest, in order.
  const int insideEnd = Least(inside.end, count);
  int insideBegin = (inside.begin + 3) / 4 * 4;
  if (insideBegin + 4 > insideEnd) insideBegin = count;
  int i = 0;
  for (; i < insideBegin && i < count; i += 4) group(i, std::true_type{}, std::false_type{});
  for (; i + 4 <= insideEnd; i += 4) group(i, std::false_type{}, std::true_type{});
  for (; i < count; i += 4) group(i, std::true_type{}, std::false_type{});
}

// Whether a span's tint is the same at every pixel.
inline bool IsFlatTint(const SpanStart& start) {
  const simd::Int4 still = start.tintStep == simd::Splat(0.0f);
  return (still[0] & still[1] & still[2] & still[3]) != 0;
}

// A textured span by the loop made for its triangle's kind of interpolation, its tint, its rows and
// the texture's filter; one is the value that stands for 1.0 in the texture's storage.
template <class Value>
void ShadeTexturedRow(const SpanStart& start, const TexelRows<Value>& texels, float one, bool perspective,
                      bool straight, int count, Float4* out) {
  auto as = [&](auto straightness) {
    constexpr bool kStraight = decltype(straightness)::value;
    if (perspective) {
      ShadeTexturedSpan<true, kStraight, false, false>(start, texels, one, count, out);
      return;
    }
    const bool flatTint = IsFlatTint(start), flatRow = start.coordinateStep[1] == 0.0f;
    if (flatTint && flatRow)
      ShadeTexturedSpan<false, kStraight, true, true>(start, texels, one, count, out);
    else if (flatTint)
      ShadeTexturedSpan<false, kStraight, true, false>(start, texels, one, count, out);
    else if (flatRow)
      ShadeTexturedSpan<false, kStraight, false, true>(start, texels, one, count, out);
    else
      ShadeTexturedSpan<false, kStraight, false, false>(start, texels, one, count, out);
  };
  if (straight)
    as(std::true_type{});
  else
    as(std::false_type{});
}

// A span of vertex colour alone; kFlatTint as for textured spans.
template <bool kPerspective, bool kFlatTint>
void ShadeColouredSpan(const SpanStart& start, int count, Float4* out) {
  static_assert(!(kPerspective && kFlatTint));
  if constexpr (kFlatTint) {
    for (int i = 0; i < count; ++i) BlendOverPixel(start.tint, out + i);
    return;
  }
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

}  // namespace VESPARO_SPAN_ISA

}  // namespace vesparo::refhost
