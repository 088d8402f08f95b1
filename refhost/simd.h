// Four floats or four 32-bit integers in one register, through the compiler's vector extensions.
// Arithmetic is written with the extensions' operators; only the widening and narrowing of bytes,
// which GCC does not lower well from the generic form, use SSE2 (the baseline of both targets) with
// a lane-by-lane fallback elsewhere. Every operation is the IEEE one a scalar would do (no fused
// multiply-add, no approximate reciprocal), so a pixel's value does not depend on the machine.
//
// The functions are compiled once per instruction set the span loops are built for (the baseline,
// and AVX2 in a file of its own on Linux), each set in an inline namespace of its own named by
// VESPARO_SPAN_ISA, so that no copy made for a wider set can stand in for the baseline's. With
// AVX2 the loads widen with its own instructions and two pixels travel in one register; the values
// are the same.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#if !defined(VESPARO_SPAN_ISA)
#define VESPARO_SPAN_ISA baseline
#endif

namespace vesparo::refhost::simd {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

inline namespace VESPARO_SPAN_ISA {

inline Float4 Splat(float value) { return Float4{value, value, value, value}; }

// Four bytes as four floats 0..255.
inline Float4 LoadBytes(const std::uint8_t* p) {
#if defined(__SSE2__)
  std::int32_t word;
  std::memcpy(&word, p, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
  return __builtin_bit_cast(Float4, _mm_cvtepi32_ps(lanes));
#else
  return Float4{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3])};
#endif
}

// Four 16-bit values as four floats 0..65535.
inline Float4 LoadShorts(const std::uint16_t* p) {
#if defined(__SSE2__)
  __m128i shorts;
  std::memcpy(&shorts, p, 8);
  const __m128i lanes = _mm_unpacklo_epi16(_mm_loadl_epi64(&shorts), _mm_setzero_si128());
  return __builtin_bit_cast(Float4, _mm_cvtepi32_ps(lanes));
#else
  return Float4{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), static_cast<float>(p[3])};
#endif
}

// Two neighbouring texels of four bytes (or four 16-bit values) each, as two times four floats.
inline void LoadBytePair(const std::uint8_t* p, Float4* first, Float4* second) {
#if defined(__SSE2__)
  __m128i bytes;
  std::memcpy(&bytes, p, 8);
  const __m128i zero = _mm_setzero_si128();
  const __m128i shorts = _mm_unpacklo_epi8(_mm_loadl_epi64(&bytes), zero);
  *first = __builtin_bit_cast(Float4, _mm_cvtepi32_ps(_mm_unpacklo_epi16(shorts, zero)));
  *second = __builtin_bit_cast(Float4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(shorts, zero)));
#else
  *first = LoadBytes(p);
  *second = LoadBytes(p + 4);
#endif
}

inline void LoadShortPair(const std::uint16_t* p, Float4* first, Float4* second) {
#if defined(__SSE2__)
  __m128i shorts;
  std::memcpy(&shorts, p, 16);
  const __m128i zero = _mm_setzero_si128();
  *first = __builtin_bit_cast(Float4, _mm_cvtepi32_ps(_mm_unpacklo_epi16(shorts, zero)));
  *second = __builtin_bit_cast(Float4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(shorts, zero)));
#else
  *first = LoadShorts(p);
  *second = LoadShorts(p + 4);
#endif
}

// Lane k of value in every lane.
template <int k>
inline Float4 Broadcast(Float4 value) {
  return __builtin_shufflevector(value, value, k, k, k, k);
}

// Each lane clamped to 0..1, NaN as 0.
inline Float4 Clamp01(Float4 value) {
  const Float4 one = Splat(1.0f);
  const Int4 positive = value > Splat(0.0f);
  value = __builtin_bit_cast(Float4, __builtin_bit_cast(Int4, value) & positive);
  const Int4 below = value < one;
  return __builtin_bit_cast(Float4,
                            (__builtin_bit_cast(Int4, value) & below) | (__builtin_bit_cast(Int4, one) & ~below));
}

// Lanes already in 0..1 as bytes rounded to nearest: value × 255 + 0.5, truncated.
inline void StoreUnitAsBytes(Float4 unit, std::uint8_t* out) {
  const Float4 scaled = unit * Splat(255.0f) + Splat(0.5f);
#if defined(__SSE2__)
  const __m128i codes = _mm_cvttps_epi32(__builtin_bit_cast(__m128, scaled));
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(codes, codes), _mm_setzero_si128());
  const std::int32_t word = _mm_cvtsi128_si32(packed);
  std::memcpy(out, &word, 4);
#else
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(scaled[i]);
#endif
}

// Four pixels' lanes, opaque and in 0..1 up to rounding, as 16 bytes: value × 255 + 0.5 truncated,
// saturated to 0..255 by the packing (NaN gives 0), the same bytes as clamping first would give.
inline void StoreFourUnitsAsBytes(Float4 p0, Float4 p1, Float4 p2, Float4 p3, std::uint8_t* out) {
  const Float4 scale = Splat(255.0f), half = Splat(0.5f);
#if defined(__SSE2__)
  const __m128i c0 = _mm_cvttps_epi32(__builtin_bit_cast(__m128, p0 * scale + half));
  const __m128i c1 = _mm_cvttps_epi32(__builtin_bit_cast(__m128, p1 * scale + half));
  const __m128i c2 = _mm_cvttps_epi32(__builtin_bit_cast(__m128, p2 * scale + half));
  const __m128i c3 = _mm_cvttps_epi32(__builtin_bit_cast(__m128, p3 * scale + half));
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
#else
  StoreUnitAsBytes(Clamp01(p0), out);
  StoreUnitAsBytes(Clamp01(p1), out + 4);
  StoreUnitAsBytes(Clamp01(p2), out + 8);
  StoreUnitAsBytes(Clamp01(p3), out + 12);
#endif
}

#if defined(__AVX2__)
using Float8 = float __attribute__((vector_size(32)));

// Two neighbouring texels of four bytes (or four 16-bit values) each at first and at second, as
// [first's first texel, second's first texel] and [first's second, second's second], eight floats each.
inline __m256 WidenTexelPair(const std::uint8_t* p) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
inline __m256 WidenTexelPair(const std::uint16_t* p) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

template <class Value>
inline void LoadTexelPairs(const Value* first, const Value* second, Float8* left, Float8* right) {
  const __m256 a = WidenTexelPair(first), b = WidenTexelPair(second);
  *left = __builtin_bit_cast(Float8, _mm256_permute2f128_ps(a, b, 0x20));
  *right = __builtin_bit_cast(Float8, _mm256_permute2f128_ps(a, b, 0x31));
}
#endif

}  // namespace VESPARO_SPAN_ISA

}  // namespace vesparo::refhost::simd
