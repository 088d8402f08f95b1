/*
 * Mixes a drawn RGBA title into a raw planar frame in place. The constructor fixes the plane
 * offsets, luma weights and signal levels; CodeValues uses them to convert a colour, and
 * CachedCodes remembers recent results. Blend takes one block row at a time: a first pass mixes
 * the full-size planes and stores each pixel's weight and codes, and a second pass reads those to
 * move the subsampled chroma. The stored row and the cache belong to the object, so one
 * PlanarFrame must not blend on two threads at once.
 */
#include "tools/media/planar_frame.h"

#include <cmath>

namespace vesparo::render {

namespace {

constexpr std::int64_t kOne = 65536;  // weights in 16.16 fixed point
// Must stay a power of two, and 4096 matches the 12 hash bits CachedCodes keeps.
constexpr std::size_t kCacheSize = 4096;

// A quotient rounded to the nearest, halves away from zero; den > 0.
std::int64_t DivRound(std::int64_t num, std::int64_t den) {
  // Integer division truncates towards zero, so negatives are mirrored: -3 / 2 gives -((3 + 1) /
  // 2) = -2, just as 3 / 2 gives 2.
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

}  // namespace

PlanarFrame::PlanarFrame(int width, int height, const PixelLayout& layout, const ColourTags& tags,
                         const TitleSignal& signal)
    : m_width(width),
      m_height(height),
      m_blockWidth(layout.rgb ? 1 : 1 << layout.chromaShiftX),
      m_blockHeight(layout.rgb ? 1 : 1 << layout.chromaShiftY),
      m_layout(layout),
      m_signal(signal),
      m_cache(kCacheSize) {
  const std::size_t sample = static_cast<std::size_t>(layout.SampleBytes());
  std::size_t offset = 0;
  m_planeCount = layout.alpha ? 4 : 3;
  for (int p = 0; p < m_planeCount; ++p) {
    const bool chroma = !layout.rgb && (p == 1 || p == 2);
    Plane& plane = m_planes[p];
    plane.shiftX = chroma ? layout.chromaShiftX : 0;
    plane.shiftY = chroma ? layout.chromaShiftY : 0;
    plane.width = width >> plane.shiftX;
    plane.height = height >> plane.shiftY;
    plane.offset = offset;
    // Planes follow each other with no row padding. At 1920 × 1080, 4:2:0 and 10 bits, luma takes
    // 4147200 bytes and each chroma plane 1036800, 6220800 in all.
    offset += static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height) * sample;
  }
  m_bytes = offset;
  // The luma weights of the matrix (untagged video as BT.601, as the conversions take it).
  const std::string matrix = ConversionMatrix(tags.matrix);
  m_kr = 0.299, m_kb = 0.114;
  if (matrix == "bt709") m_kr = 0.2126, m_kb = 0.0722;
  if (matrix == "fcc") m_kr = 0.30, m_kb = 0.11;
  if (matrix == "smpte240m") m_kr = 0.212, m_kb = 0.087;
  if (matrix == "bt2020") m_kr = 0.2627, m_kb = 0.0593;
  // The size of one 8-bit level at this depth: at 10 bits it is 4, so limited-range black is 64
  // and white 64 + 876 = 940.
  const double step = std::ldexp(1.0, layout.bits - 8);
  if (ConversionRange(tags.range) == "pc") {
    m_black = 0.0;
    m_lumaRange = m_chromaRange = layout.MaxValue();
    m_chromaMiddle = std::ldexp(1.0, layout.bits - 1);
  } else {
    m_black = 16.0 * step;
    m_lumaRange = 219.0 * step;
    m_chromaRange = 224.0 * step;
    m_chromaMiddle = 128.0 * step;
  }
  // Two rows are the tallest block (4:2:0); each pixel has one weight and three codes.
  m_weights.resize(static_cast<std::size_t>(width) * 2);
  m_codes.resize(static_cast<std::size_t>(width) * 2 * 3);
}

void PlanarFrame::CodeValues(const std::uint8_t rgb[3], std::int32_t codes[3]) const {
  double e[3];
  m_signal.Encode(rgb, e);
  double values[3];
  if (m_layout.rgb) {
    const double most = m_layout.MaxValue();
    values[0] = e[1] * most, values[1] = e[2] * most, values[2] = e[0] * most;
  } else {
    // Green takes what the other two weights leave, so they sum to 1 and a grey's colour
    // differences come out at the chroma middle.
    const double luma = m_kr * e[0] + (1.0 - m_kr - m_kb) * e[1] + m_kb * e[2];
    values[0] = m_black + m_lumaRange * luma;
    // The divisor brings the difference to ±0.5: pure blue has luma m_kb, so the quotient is 0.5
    // and limited 8-bit Cb is 128 + 112 = 240.
    values[1] = m_chromaMiddle + m_chromaRange * (e[2] - luma) / (2.0 * (1.0 - m_kb));
    values[2] = m_chromaMiddle + m_chromaRange * (e[0] - luma) / (2.0 * (1.0 - m_kr));
  }
  for (int c = 0; c < 3; ++c) {
    const long rounded = std::lround(values[c]);
    codes[c] = static_cast<std::int32_t>(rounded < 0                     ? 0
                                         : rounded > m_layout.MaxValue() ? m_layout.MaxValue()
                                                                         : rounded);
  }
}

const std::int32_t* PlanarFrame::CachedCodes(const std::uint8_t* rgb) {
  // The key uses 24 bits, so it can't equal the 0xFFFFFFFF that marks an unused entry.
  const std::uint32_t key = static_cast<std::uint32_t>(rgb[0]) | static_cast<std::uint32_t>(rgb[1]) << 8 |
                            static_cast<std::uint32_t>(rgb[2]) << 16;
  // The product wraps at 32 bits and its top 12 bits pick the entry. Colours that share an entry
  // replace each other, so the returned codes hold only until the next call.
  CacheEntry& entry = m_cache[(key * 2654435761u) >> 20 & (kCacheSize - 1)];
  if (entry.key != key) {
    entry.key = key;
    CodeValues(rgb, entry.codes);
  }
  return entry.codes;
}

std::int32_t PlanarFrame::Sample(const Plane& plane, const std::uint8_t* frame, int x, int y) const {
  const std::size_t at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(plane.width) + static_cast<std::size_t>(x);
  if (m_layout.bits <= 8) return frame[plane.offset + at];
  const std::uint8_t* p = frame + plane.offset + 2 * at;
  return static_cast<std::int32_t>(p[0] | p[1] << 8);
}

void PlanarFrame::SetSample(const Plane& plane, std::uint8_t* frame, int x, int y, std::int32_t value) const {
  value = value < 0 ? 0 : value > m_layout.MaxValue() ? m_layout.MaxValue() : value;
  const std::size_t at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(plane.width) + static_cast<std::size_t>(x);
  if (m_layout.bits <= 8) {
    frame[plane.offset + at] = static_cast<std::uint8_t>(value);
    return;
  }
  std::uint8_t* p = frame + plane.offset + 2 * at;
  p[0] = static_cast<std::uint8_t>(value & 0xFF);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

void PlanarFrame::Blend(const std::uint8_t* title, std::uint8_t* frame) {
  for (int blockRow = 0; blockRow < m_height / m_blockHeight; ++blockRow)
    Blend(title, frame, blockRow, 0, m_width / m_blockWidth);
}

void PlanarFrame::Blend(const std::uint8_t* title, std::uint8_t* frame, int blockRow, int firstBlock, int endBlock) {
  const int blockRows = m_blockHeight, blockColumns = m_blockWidth;
  const int y0 = blockRow * blockRows;
  const int x0 = firstBlock * blockColumns, x1 = endBlock * blockColumns;
  const std::int64_t most = m_layout.MaxValue();
  const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
  // Most rows of most frames are not under the title.
  bool any = false;
  for (int y = y0; y < y0 + blockRows && !any; ++y) {
    const std::uint8_t* row = title + static_cast<std::size_t>(y) * rowBytes;
    for (int x = x0; x < x1; ++x)
      if (row[4 * x + 3] != 0) {
        any = true;
        break;
      }
  }
  if (!any) return;
  // The title's weight and codes at each pixel of the block row; full-size planes mixed at once.
  for (int r = 0; r < blockRows; ++r) {
    const int y = y0 + r;
    const std::uint8_t* row = title + static_cast<std::size_t>(y) * rowBytes;
    for (int x = x0; x < x1; ++x) {
      // Indexed by the row within the block row and the full x, so a stretch that starts at any
      // block finds its pixels at the same place in both passes.
      const std::size_t at = static_cast<std::size_t>(r) * m_width + x;
      const std::int64_t a = row[4 * x + 3];
      if (a == 0) {
        // The codes here stay stale from earlier rows; the zero weight makes the chroma pass skip
        // them.
        m_weights[at] = 0;
        continue;
      }
      // Alpha 255 gives exactly kOne, so the title's code replaces the sample; alpha 128 gives
      // 32897.
      std::int64_t weight = DivRound(a * kOne, 255);
      if (m_layout.alpha) {
        // Over a clip with alpha: the result's alpha, and the title's share of its colour.
        const Plane& alphaPlane = m_planes[3];
        const std::int64_t under = Sample(alphaPlane, frame, x, y);
        // Above zero because a is. At 8 bits, a = 128 over alpha 128 gives 32640 + 16256 = 48896:
        // the new alpha is 192 and the title's weight 43748, about two thirds. Over a fully clear
        // clip pixel the weight is kOne, so the hidden colour there doesn't show through.
        const std::int64_t covered = a * most + under * (255 - a);  // alpha × 255 × most
        weight = DivRound(a * most * kOne, covered);
        SetSample(alphaPlane, frame, x, y, static_cast<std::int32_t>(DivRound(covered, 255)));
      }
      m_weights[at] = static_cast<std::int32_t>(weight);
      const std::int32_t* codes = CachedCodes(row + 4 * x);
      // Copied, as a later pixel may overwrite the cache entry before the chroma pass.
      for (int c = 0; c < 3; ++c) m_codes[at * 3 + c] = codes[c];
      for (int p = 0; p < 3; ++p) {
        const Plane& plane = m_planes[p];
        if (plane.shiftX != 0 || plane.shiftY != 0) continue;
        const std::int64_t u = Sample(plane, frame, x, y);
        // With u = 100, a code of 200 and weight 32897, the step is 50 and the sample becomes 150.
        SetSample(plane, frame, x, y, static_cast<std::int32_t>(u + DivRound((codes[p] - u) * weight, kOne)));
      }
    }
  }
  // Subsampled chroma: each sample moves by the mean of its block's pixels' mixes.
  for (int p = 1; p < 3; ++p) {
    const Plane& plane = m_planes[p];
    if (plane.shiftX == 0 && plane.shiftY == 0) continue;
    const int cy = y0 >> plane.shiftY;
    for (int cx = firstBlock; cx < endBlock; ++cx) {
      const std::int64_t u = Sample(plane, frame, cx, cy);
      std::int64_t sum = 0;
      bool touched = false;
      for (int r = 0; r < blockRows; ++r)
        for (int i = 0; i < blockColumns; ++i) {
          const std::size_t at =
              static_cast<std::size_t>(r) * m_width + static_cast<std::size_t>(cx * blockColumns + i);
          // An uncovered pixel adds nothing but still counts in the divisor. In 4:2:0, one opaque
          // pixel of four with code 200 over u = 120 moves the sample by 80 / 4 = 20, to 140.
          if (m_weights[at] == 0) continue;
          touched = true;
          sum += (m_codes[at * 3 + p] - u) * m_weights[at];
        }
      // Blocks without title are not written back, since SetSample could clamp a stray value and
      // change their bits.
      if (touched)
        SetSample(plane, frame, cx, cy, static_cast<std::int32_t>(u + DivRound(sum, kOne * blockRows * blockColumns)));
    }
  }
}

}  // namespace vesparo::render
