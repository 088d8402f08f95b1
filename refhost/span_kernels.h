// The textured span loops and the encoding of a covered row compiled for one instruction set: the
// baseline (SSE2 on both targets) and, in the x86-64 Linux build, AVX2 (without fused multiply-add,
// so every value is the baseline's), and the sets this processor runs, widest first.
#pragma once

#include <cstdint>
#include <span>

#include "refhost/attribute_planes.h"
#include "refhost/colour_space.h"
#include "refhost/simd.h"

namespace vesparo::refhost {

template <class Value>
struct TexelRows;

struct SpanKernels {
  const char* name;
  // A textured span of count pixels from 8-bit (sRGB) or 16-bit (linear light) texels into out.
  void (*bytes)(const SpanStart& start, const TexelRows<std::uint8_t>& texels, bool perspective, bool straight,
                int count, simd::Float4* out);
  void (*shorts)(const SpanStart& start, const TexelRows<std::uint16_t>& texels, bool perspective, bool straight,
                 int count, simd::Float4* out);
  // count premultiplied blend-space colours as straight RGBA8, the bytes EncodeSpan gives.
  void (*encode)(BlendSpace space, const simd::Float4* colours, int count, std::uint8_t* out);
};

const SpanKernels& BaselineSpanKernels();
// The sets built in that the processor and the system run, widest first, the baseline last; found
// on the first call.
std::span<const SpanKernels* const> RunnableSpanKernels();
// The first of them.
inline const SpanKernels& FastestSpanKernels() { return *RunnableSpanKernels().front(); }

// The AVX2 set, defined only in the builds that have it (span_kernels_avx2.cpp).
const SpanKernels* Avx2SpanKernels();

}  // namespace vesparo::refhost
