// The encoding of premultiplied linear-light pixels as straight 8-bit sRGB, a pixel or two in one
// register and each channel's code found without a branch: the steps table it looks codes up in, and the loop, compiled once per
// instruction set the span loops are built for (in that set's inline namespace, see simd.h). It
// gives the bytes Unpremultiply(BlendSpace::kLinear, …) gives.
#pragma once

#include <cstdint>
#include <cstring>

#include "refhost/simd.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace vesparo::refhost {

// Linear light cut into 4096 equal steps (a value's step is value × 4096 truncated, 0..4096): the
// code of each step's start, and for each code the value at which the code after it begins (above
// 1 for code 255). The codes' rounding intervals are all wider than a step, so no step holds more
// than one code's start: a value's code is its step's code, plus one at or past that code's next.
struct LinearEncodingSteps {
  static constexpr int kSteps = 4096;
  std::uint8_t code[kSteps + 1];
  float next[256];
};

// The table, made on the first call.
const LinearEncodingSteps& LinearEncoding();

inline namespace VESPARO_SPAN_ISA {

namespace linear_encoding {

using simd::Float4;
using simd::Int4;

// For a pixel's four lanes (R, G, B, A): the clamped alpha in every lane, and the colour lanes
// divided by it and clamped to 0..1 (NaN as 0). A pixel of alpha 0 is divided by 1 instead (it is
// written as zeros); one of alpha 1 is not divided (by 1, it would leave every value as it is).
inline void Straighten(Float4 colour, Float4* alpha, Float4* straight) {
  *alpha = simd::Broadcast<3>(simd::Clamp01(colour));
  if ((*alpha)[0] == 1.0f) {
    *straight = simd::Clamp01(colour);
    return;
  }
  const Int4 clear = *alpha == simd::Splat(0.0f);
  const Float4 divisor = __builtin_bit_cast(
      Float4, (__builtin_bit_cast(Int4, *alpha) & ~clear) | (__builtin_bit_cast(Int4, simd::Splat(1.0f)) & clear));
  *straight = simd::Clamp01(colour / divisor);
}

// One pixel, looked up lane by lane.
inline void EncodePixel(const float* colour, const LinearEncodingSteps& steps, std::uint8_t* out) {
  Float4 pixel;
  std::memcpy(&pixel, colour, sizeof pixel);
  Float4 alpha, straight;
  Straighten(pixel, &alpha, &straight);
  if (alpha[0] == 0.0f) {
    std::memset(out, 0, 4);
    return;
  }
  const Int4 step =
      __builtin_convertvector(straight * simd::Splat(static_cast<float>(LinearEncodingSteps::kSteps)), Int4);
  for (int k = 0; k < 3; ++k) {
    const int code = steps.code[step[k]];
    out[k] = static_cast<std::uint8_t>(code + (straight[k] >= steps.next[code] ? 1 : 0));
  }
  out[3] = static_cast<std::uint8_t>(alpha[0] * 255.0f + 0.5f);
}

#if defined(__AVX2__)
// Two pixels in eight lanes: straightened together, then each colour lane's code looked up on its
// own (loads of single lanes are quicker here than the processor's gathers).
inline void EncodePixelPair(const float* colours, const LinearEncodingSteps& steps, std::uint8_t* out) {
  const __m256 pixels = _mm256_loadu_ps(colours);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  // Clamp01 of simd.h: NaN and values at or below 0 as 0, then at most 1.
  auto clamp = [&](__m256 value) {
    return _mm256_min_ps(_mm256_and_ps(value, _mm256_cmp_ps(value, zero, _CMP_GT_OQ)), one);
  };
  const __m256 alpha = _mm256_permute_ps(clamp(pixels), 0xFF);
  const __m256 clear = _mm256_cmp_ps(alpha, zero, _CMP_EQ_OQ);
  // Opaque pixels, most of a frame, need no division (by 1, it would leave every value as it is).
  __m256 straight = pixels;
  if (_mm256_movemask_ps(_mm256_cmp_ps(alpha, one, _CMP_EQ_OQ)) != 0xFF)
    straight = _mm256_div_ps(pixels, _mm256_blendv_ps(alpha, one, clear));
  // A clear pixel's colour as 0, whose code is 0.
  straight = _mm256_andnot_ps(clear, clamp(straight));
  const __m256i step = _mm256_cvttps_epi32(_mm256_mul_ps(straight, _mm256_set1_ps(LinearEncodingSteps::kSteps)));
  const __m256i alphaBytes =
      _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(alpha, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
  alignas(32) std::int32_t lanes[8];
  alignas(32) float values[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_blend_epi32(step, alphaBytes, 0x88));
  _mm256_store_ps(values, straight);
  auto lane = [&](int k) {
    const int code = steps.code[lanes[k]];
    out[k] = static_cast<std::uint8_t>(code + (values[k] >= steps.next[code] ? 1 : 0));
  };
  lane(0);
  lane(1);
  lane(2);
  out[3] = static_cast<std::uint8_t>(lanes[3]);
  lane(4);
  lane(5);
  lane(6);
  out[7] = static_cast<std::uint8_t>(lanes[7]);
}
#endif

}  // namespace linear_encoding

// count premultiplied linear-light pixels (R, G, B, A floats) as straight RGBA8.
inline void EncodeLinearPixels(const float* colours, int count, std::uint8_t* out) {
  const LinearEncodingSteps& steps = LinearEncoding();
  int i = 0;
#if defined(__AVX2__)
  // A pair of pixels whose floats are, bit for bit, the pair before's has its bytes: runs of one
  // colour (the background between the letters) cost a comparison.
  __m256i previous = _mm256_setzero_si256();
  std::uint64_t previousBytes = 0;
  bool any = false;
  for (; i + 2 <= count; i += 2) {
    const __m256i pair = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i * 4));
    if (any && _mm256_movemask_epi8(_mm256_cmpeq_epi32(pair, previous)) == -1) {
      std::memcpy(out + i * 4, &previousBytes, 8);
      continue;
    }
    linear_encoding::EncodePixelPair(colours + i * 4, steps, out + i * 4);
    std::memcpy(&previousBytes, out + i * 4, 8);
    previous = pair;
    any = true;
  }
#endif
  for (; i < count; ++i) linear_encoding::EncodePixel(colours + i * 4, steps, out + i * 4);
}

}  // namespace VESPARO_SPAN_ISA

}  // namespace vesparo::refhost
