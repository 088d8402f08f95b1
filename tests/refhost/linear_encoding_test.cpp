// The row encoding of linear light in every instruction set gives the bytes Unpremultiply gives
// pixel by pixel: at the floats on both sides of every code's start and of every step of the
// encoding's table, for opaque, translucent, clear and out-of-range alphas, with NaN, infinities
// and values outside 0..1, in runs of one pixel, in rows whose lengths leave every tail of the
// wide loops.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "refhost/colour_space.h"
#include "refhost/simd.h"
#include "refhost/span_kernels.h"

namespace {

using vesparo::refhost::BlendSpace;
using vesparo::refhost::simd::Float4;

float Neighbour(float value, int ulps) {
  return std::bit_cast<float>(
      static_cast<std::uint32_t>(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(value)) + ulps));
}

// The smallest float in [0, 1] that encodes as code or above, found by bisecting the bit patterns
// (the encoding rises with the value).
float StartOfCode(int code) {
  std::uint32_t low = 0, high = std::bit_cast<std::uint32_t>(1.0f);
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (vesparo::refhost::EncodeChannel(BlendSpace::kLinear, std::bit_cast<float>(middle)) >= code)
      high = middle;
    else
      low = middle + 1;
  }
  return std::bit_cast<float>(low);
}

std::vector<float> ChannelValues() {
  std::vector<float> values;
  auto around = [&](float value, int reach) {
    for (int ulps = -reach; ulps <= reach; ++ulps)
      if (value != 0.0f || ulps >= 0) values.push_back(Neighbour(value, ulps));
  };
  for (int code = 1; code < 256; ++code) around(StartOfCode(code), 3);
  for (int step = 0; step <= 4096; ++step) around(static_cast<float>(step) / 4096.0f, 1);
  const float inf = std::numeric_limits<float>::infinity();
  for (float special : {0.0f, -0.0f, 1.0f, 1e-42f, -1e-42f, -0.25f, 1.5f, 7.0f, inf, -inf, std::nanf("")})
    values.push_back(special);
  return values;
}

std::vector<Float4> Pixels() {
  const std::vector<float> values = ChannelValues();
  const float inf = std::numeric_limits<float>::infinity();
  const float alphas[] = {1.0f, Neighbour(1.0f, -1), 0.5f, 0.37f, 1e-3f, 1e-40f, 0.0f, -0.5f, 1.25f,
                          inf,  std::nanf("")};
  std::vector<Float4> pixels;
  for (float alpha : alphas) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const float r = values[i], g = values[(i + 7) % values.size()], b = values[(i + 131) % values.size()];
      // The colour as it is (divided by alpha, values beyond 1 too) and premultiplied by alpha, so
      // that the division lands near the values themselves.
      for (float scale : {1.0f, alpha}) pixels.push_back(Float4{r * scale, g * scale, b * scale, alpha});
    }
  }
  // Runs of one pixel, and pairs whose first pixel alone repeats the pair before's.
  const std::size_t distinct = pixels.size();
  for (std::size_t i = 0; i + 1 < distinct; i += 97) {
    pixels.insert(pixels.end(), 5, pixels[i]);
    pixels.push_back(pixels[i + 1]);
    pixels.push_back(pixels[i]);
    pixels.push_back(pixels[i + 1]);
  }
  return pixels;
}

TEST(LinearEncoding, EverySetGivesTheBytesOfUnpremultiply) {
  const std::vector<Float4> pixels = Pixels();
  const int count = static_cast<int>(pixels.size());
  std::vector<std::uint8_t> expected(pixels.size() * 4);
  for (int i = 0; i < count; ++i) {
    const Float4 p = pixels[static_cast<std::size_t>(i)];
    const vesparo::refhost::Rgba8 c = vesparo::refhost::Unpremultiply(BlendSpace::kLinear, {p[0], p[1], p[2], p[3]});
    const std::uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::copy(bytes, bytes + 4, expected.begin() + i * 4);
  }
  auto check = [&](const char* name, auto encode) {
    // Rows of every length from 1 to 9, one after another, then the rest at once.
    std::vector<std::uint8_t> out(expected.size(), 0xAB);
    int first = 0;
    for (int length = 1; first + length <= count && first < 4000; first += length, length = length % 9 + 1)
      encode(&pixels[static_cast<std::size_t>(first)], length, &out[static_cast<std::size_t>(first) * 4]);
    encode(&pixels[static_cast<std::size_t>(first)], count - first, &out[static_cast<std::size_t>(first) * 4]);
    for (int i = 0; i < count; ++i) {
      const Float4 p = pixels[static_cast<std::size_t>(i)];
      for (int k = 0; k < 4; ++k) {
        const std::size_t at = static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k);
        ASSERT_EQ(out[at], expected[at]) << name << ": pixel " << i << " (" << p[0] << ", " << p[1] << ", " << p[2]
                                         << ", " << p[3] << ") channel " << k;
      }
    }
  };
  check("UnpremultiplyLinear", [](const Float4* colours, int n, std::uint8_t* out) {
    vesparo::refhost::UnpremultiplyLinear(reinterpret_cast<const float*>(colours), n, out);
  });
  for (const vesparo::refhost::SpanKernels* set : vesparo::refhost::RunnableSpanKernels())
    check(set->name,
          [&](const Float4* colours, int n, std::uint8_t* out) { set->encode(BlendSpace::kLinear, colours, n, out); });
}

}  // namespace
