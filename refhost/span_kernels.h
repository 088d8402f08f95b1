// The textured span loops compiled for one instruction set: the baseline (SSE2 on both targets) and,
// in the Linux build, AVX2 (without fused multiply-add, so every value is the baseline's), and the
// choice of the widest the processor runs, made once.
#pragma once

#include <cstdint>

#include "refhost/attribute_planes.h"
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
};

const SpanKernels& BaselineSpanKernels();
// The AVX2 loops where they are built and the processor and system run them; the baseline's
// otherwise. Chosen on the first call.
const SpanKernels& FastestSpanKernels();

// The AVX2 loops (null where they are not built).
const SpanKernels* Avx2SpanKernels();

}  // namespace vesparo::refhost
