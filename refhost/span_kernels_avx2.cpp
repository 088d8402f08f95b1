// The span loops of span_shading.h compiled for AVX2 (this file alone is built with -mavx2, and
// never with fused multiply-add), in an inline namespace of their own.
#define VESPARO_SPAN_ISA avx2

#include "refhost/span_kernels.h"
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

void Shorts(const SpanStart& start, const TexelRows<std::uint16_t>& texels, bool perspective, bool straight,
            int count, simd::Float4* out) {
  ShadeTexturedRow(start, texels, kShortTexelOne, perspective, straight, count, out);
}

}  // namespace

const SpanKernels* Avx2SpanKernels() {
  static const SpanKernels kernels{"AVX2", Bytes, Shorts};
  return &kernels;
}

}  // namespace vesparo::refhost
