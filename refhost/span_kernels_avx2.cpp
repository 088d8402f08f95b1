// The span loops of span_shading.h compiled for AVX2 (this file alone is built with -mavx2, and
// never with fused multiply-add), in an inline namespace of their own.
#define VESPARO_SPAN_ISA avx2

#include "refhost/span_kernels.h"

#include <immintrin.h>

#include "refhost/background_rows.h"
#include "refhost/linear_encoding.h"
#include "refhost/span_shading.h"
#include "refhost/title_texture.h"

#if !defined(__AVX2__)
#error "span_kernels_avx2.cpp must be compiled with -mavx2"
#endif
#if defined(__FMA__)
#error "span_kernels_avx2.cpp must not be compiled with fused multiply-add"
#endif

namespace vesparo::refhost {

namespace {

void Bytes(const SpanStart& start, const TexelRows<std::uint8_t>& texels, bool perspective, bool straight, int count,
           simd::Float4* out) {
  ShadeTexturedRow(start, texels, kByteTexelOne, perspective, straight, count, out);
}

void Shorts(const SpanStart& start, const TexelRows<std::uint16_t>& texels, bool perspective, bool straight, int count,
            simd::Float4* out) {
  ShadeTexturedRow(start, texels, kShortTexelOne, perspective, straight, count, out);
}

// Eight opaque sRGB pixels at a time as bytes, by StoreFourUnitsAsBytes's operations (value × 255
// + 0.5 truncated, saturated by the packing, NaN as 0); every other run of sRGB pixels by
// EncodeSpan. Linear light by the AVX2 form of EncodeLinearPixels, two pixels at a time.
void Encode(BlendSpace space, const simd::Float4* colours, int count, std::uint8_t* out) {
  if (space == BlendSpace::kLinear) {
    EncodeLinearPixels(reinterpret_cast<const float*>(colours), count, out);
    return;
  }
  const __m256 scale = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const float* values = reinterpret_cast<const float*>(colours + i);
    const __m256 pixels[4] = {_mm256_loadu_ps(values), _mm256_loadu_ps(values + 8), _mm256_loadu_ps(values + 16),
                              _mm256_loadu_ps(values + 24)};
    // The alpha lanes (3 and 7 of each register) at or above 1.
    const int opaque = _mm256_movemask_ps(_mm256_cmp_ps(pixels[0], one, _CMP_GE_OQ)) &
                       _mm256_movemask_ps(_mm256_cmp_ps(pixels[1], one, _CMP_GE_OQ)) &
                       _mm256_movemask_ps(_mm256_cmp_ps(pixels[2], one, _CMP_GE_OQ)) &
                       _mm256_movemask_ps(_mm256_cmp_ps(pixels[3], one, _CMP_GE_OQ));
    if ((opaque & 0x88) != 0x88) {
      EncodeSpan(space, colours + i, 8, out + i * 4);
      continue;
    }
    __m256i codes[4];
    for (int k = 0; k < 4; ++k) codes[k] = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(pixels[k], scale), half));
    // Packing works within each half of a register: the pixels come out as 0 2 4 6 1 3 5 7
    // and are put back in order.
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(codes[0], codes[1]), _mm256_packs_epi32(codes[2], codes[3]));
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), ordered);
  }
  if (i < count) EncodeSpan(space, colours + i, count - i, out + i * 4);
}

}  // namespace

const SpanKernels* Avx2SpanKernels() {
  static const SpanKernels kernels{"AVX2", Bytes, Shorts, Encode};
  return &kernels;
}

}  // namespace vesparo::refhost
