#include "refhost/background_rows.h"

#include <cstring>

namespace vesparo::refhost {

namespace {

simd::Float4 ToFloat4(const Rgbaf& c) { return simd::Float4{c.r, c.g, c.b, c.a}; }
simd::Float4 ToFloat4(const float (&c)[4]) { return simd::Float4{c[0], c[1], c[2], c[3]}; }

void Keep(const Rgbaf& c, float (&out)[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

void EncodeInto(BlendSpace space, const Rgbaf& colour, std::uint8_t* out) {
  const Rgba8 encoded = Unpremultiply(space, colour);
  out[0] = encoded.r;
  out[1] = encoded.g;
  out[2] = encoded.b;
  out[3] = encoded.a;
}

// Opaque pixels go through premultiplying and encoding unchanged, in either space (and stay where
// they are when the frame is drawn into its own background).
void EncodeStraight(BlendSpace space, const std::uint8_t* p, std::uint8_t* out) {
  if (p[3] == 255) {
    if (out != p) std::memcpy(out, p, 4);
    return;
  }
  EncodeInto(space, Premultiply(space, Rgba8{p[0], p[1], p[2], p[3]}), out);
}

// How many of the count pixels at p are opaque before the first that is not: two pixels a step.
int OpaqueRun(const std::uint8_t* p, int count) {
  constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;  // both alphas of two pixels read as one word
  int run = 0;
  for (; run + 2 <= count; run += 2) {
    std::uint64_t two;
    std::memcpy(&two, p + 4 * run, 8);
    if ((two & kAlphas) != kAlphas) break;
  }
  while (run < count && p[4 * run + 3] == 255) ++run;
  return run;
}

}  // namespace

void BackgroundRows::Prepare(const Background& background, BlendSpace space, int frameWidth, int frameHeight) {
  m_background = &background;
  m_space = space;
  m_width = frameWidth;
  m_height = frameHeight;
  const Rgbaf first = Premultiply(space, background.colour);
  const Rgbaf second = Premultiply(space, background.otherColour);
  Keep(first, m_first);
  Keep(second, m_second);
  // Encoded from the premultiplied colours rather than copied from the background, so that the
  // bytes match what blending nothing over them would give.
  EncodeInto(space, first, m_firstBytes);
  EncodeInto(space, second, m_secondBytes);
}

template <class Write>
void BackgroundRows::ForEachCellRun(int y, int begin, int end, Write write) const {
  // One run per cell instead of a division per pixel.
  const int cell = m_background->cellSize;
  // Cells whose row and column numbers add up to an even number take the first colour. With cells
  // of 8, y = 10 and begin = 20 give 1 + 2 = 3, so the run starts with the second colour and ends
  // at column 24. The cell size must not be zero.
  bool first = (((y / cell) + (begin / cell)) & 1) == 0;
  for (int x = begin; x < end; first = !first) {
    const int cellEnd = (x / cell + 1) * cell;
    const int runEnd = cellEnd < end ? cellEnd : end;
    write(x, runEnd, first);
    x = runEnd;
  }
}

const std::uint8_t* BackgroundRows::ImagePixel(int x, int y) const {
  const Background& b = *m_background;
  const auto sourceY = static_cast<std::size_t>(static_cast<long long>(y) * b.imageHeight / m_height);
  const auto sourceX = static_cast<std::size_t>(static_cast<long long>(x) * b.imageWidth / m_width);
  return b.ImageData() + (sourceY * static_cast<std::size_t>(b.imageWidth) + sourceX) * 4;
}

void BackgroundRows::FillColours(int y, int begin, int end, simd::Float4* out) const {
  switch (m_background->kind) {
    case Background::Kind::kColour: {
      const simd::Float4 first = ToFloat4(m_first);
      // The output is indexed from the start of the piece, not of the row: column begin goes to
      // out[0].
      for (int x = begin; x < end; ++x) out[x - begin] = first;
      break;
    }
    case Background::Kind::kCheckerboard: {
      const simd::Float4 first = ToFloat4(m_first), second = ToFloat4(m_second);
      ForEachCellRun(y, begin, end, [&](int from, int to, bool isFirst) {
        for (int x = from; x < to; ++x) out[x - begin] = isFirst ? first : second;
      });
      break;
    }
    case Background::Kind::kImage:
      for (int x = begin; x < end; ++x) {
        const std::uint8_t* p = ImagePixel(x, y);
        out[x - begin] = ToFloat4(Premultiply(m_space, Rgba8{p[0], p[1], p[2], p[3]}));
      }
      break;
  }
}

void BackgroundRows::WriteBytes(int y, int begin, int end, std::uint8_t* rgbaRow) const {
  std::uint8_t* out = rgbaRow + static_cast<std::size_t>(begin) * 4;
  switch (m_background->kind) {
    case Background::Kind::kColour:
      for (int x = begin; x < end; ++x, out += 4) std::memcpy(out, m_firstBytes, 4);
      break;
    case Background::Kind::kCheckerboard:
      ForEachCellRun(y, begin, end, [&](int from, int to, bool first) {
        for (int x = from; x < to; ++x, out += 4) std::memcpy(out, first ? m_firstBytes : m_secondBytes, 4);
      });
      break;
    case Background::Kind::kImage:
      if (m_background->imageWidth == m_width && m_background->imageHeight == m_height) {
        // Runs of opaque pixels (a clip's frame is all one) copied whole, or left where they are
        // when the frame is drawn into its own background.
        const std::uint8_t* in = ImagePixel(begin, y);
        for (int x = begin; x < end;) {
          const int run = OpaqueRun(in, end - x);
          if (run > 0) {
            if (out != in) std::memcpy(out, in, static_cast<std::size_t>(run) * 4);
            x += run, in += 4 * run, out += 4 * run;
            continue;
          }
          EncodeStraight(m_space, in, out);
          ++x, in += 4, out += 4;
        }
      } else {
        for (int x = begin; x < end; ++x, out += 4) EncodeStraight(m_space, ImagePixel(x, y), out);
      }
      break;
  }
}

namespace {

// One pixel as Unpremultiply encodes it in sRGB.
void EncodeSrgbPixel(simd::Float4 c, std::uint8_t* out) {
  // Clamping comes first so that the exact comparisons below also catch alpha outside the range:
  // 1.2 counts as opaque, -0.1 as empty.
  const simd::Float4 clamped = simd::Clamp01(c);
  const float alpha = clamped[3];
  // Opaque pixels, most of a frame, need no division.
  if (alpha == 1.0f) {
    simd::StoreUnitAsBytes(clamped, out);
    return;
  }
  if (alpha == 0.0f) {
    std::memset(out, 0, 4);
    return;
  }
  // Colour divided by alpha, alpha itself.
  simd::StoreUnitAsBytes(simd::Clamp01(c / simd::Float4{alpha, alpha, alpha, 1.0f}), out);
}

}  // namespace

void EncodeSpan(BlendSpace space, const simd::Float4* colours, int count, std::uint8_t* out) {
  if (space == BlendSpace::kLinear) {
    // Relies on each Float4 being four packed floats in r, g, b, a order.
    UnpremultiplyLinear(reinterpret_cast<const float*>(colours), count, out);
    return;
  }
  int i = 0;
  for (; i + 4 <= count; i += 4, out += 16) {
    const simd::Float4* c = colours + i;
    // Four opaque pixels, most of a covered span, in one go.
    if (c[0][3] >= 1.0f && c[1][3] >= 1.0f && c[2][3] >= 1.0f && c[3][3] >= 1.0f) {
      simd::StoreFourUnitsAsBytes(c[0], c[1], c[2], c[3], out);
      continue;
    }
    for (int k = 0; k < 4; ++k) EncodeSrgbPixel(c[k], out + 4 * k);
  }
  // The up to three colours left after the groups of four: a count of 10 leaves indices 8 and 9.
  for (; i < count; ++i, out += 4) EncodeSrgbPixel(colours[i], out);
}

}  // namespace vesparo::refhost
