/*
 * Supplies the span loops compiled for the baseline set and decides once, at run time, which sets
 * this processor may use. RunnableSpanKernels keeps its list in a static, so the span it returns
 * stays valid after the call.
 */
#include "refhost/span_kernels.h"

#include "refhost/background_rows.h"
#include "refhost/span_shading.h"
#include "refhost/title_texture.h"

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

const SpanKernels& BaselineSpanKernels() {
  static const SpanKernels kernels{"baseline", Bytes, Shorts, EncodeSpan};
  return kernels;
}

std::span<const SpanKernels* const> RunnableSpanKernels() {
  struct Sets {
    const SpanKernels* list[2];
    std::size_t count;
  };
  static const Sets sets = [] {
    Sets found{};
#if defined(VESPARO_AVX2_SPANS)
    if (__builtin_cpu_supports("avx2")) found.list[found.count++] = Avx2SpanKernels();
#endif
    // Added last and without a test, so the list is never empty and FastestSpanKernels can take
    // its front.
    found.list[found.count++] = &BaselineSpanKernels();
    return found;
  }();
  return {sets.list, sets.count};
}

}  // namespace vesparo::refhost
