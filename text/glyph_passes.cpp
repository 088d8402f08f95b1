#include "text/glyph_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vesparo::text {
namespace {

// The glyph's pixels that have any coverage, found once and drawn by every pass.
struct CoveredPixel {
  std::int32_t row;
  std::int32_t column;
  std::uint32_t alpha;
};

std::vector<CoveredPixel> CoveredPixels(const GlyphLevels& glyph) {
  std::vector<CoveredPixel> pixels;
  if (glyph.bytes == nullptr) return pixels;
  const std::uint64_t stride = (std::uint64_t{glyph.blackBoxX} + 3) & ~std::uint64_t{3};
  // Bytes beyond the reported size count as level 0, so they are never reached.
  const std::uint64_t end = std::min<std::uint64_t>(glyph.size, stride * glyph.blackBoxY);
  for (std::uint64_t i = 0; i < end; ++i) {
    const std::uint32_t alpha = LevelToAlpha(glyph.bytes[i]);
    if (alpha != 0)
      pixels.push_back({static_cast<std::int32_t>(i / stride), static_cast<std::int32_t>(i % stride), alpha});
  }
  return pixels;
}

void DrawCovered(const PixelTarget& target, const std::vector<CoveredPixel>& pixels, std::int64_t x, std::int64_t y,
                 std::uint32_t colour, Threshold threshold) {
  if (target.bits == nullptr) return;
  for (const CoveredPixel& pixel : pixels) {
    if (!PassesThreshold(pixel.alpha, threshold)) continue;
    const std::int64_t px = x + pixel.column;
    const std::int64_t py = y + pixel.row;
    if (px < 0 || px >= target.width || py < 0 || py >= target.height) continue;
    const std::uint32_t value = ((pixel.alpha & 0xFFu) << 24) | colour;
    std::memcpy(target.bits + py * target.pitch + px * 4, &value, sizeof(value));
  }
}

}  // namespace

void DrawGlyphPass(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x, std::int64_t y,
                   std::uint32_t colour, Threshold threshold) {
  DrawCovered(target, CoveredPixels(glyph), x, y, colour, threshold);
}

void DrawGlyphPasses(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x0, std::int64_t y0,
                     const GlyphStyle& style) {
  if (target.bits == nullptr) return;
  const std::vector<CoveredPixel> pixels = CoveredPixels(glyph);
  const std::int64_t s = style.shadowOffset;
  const std::int64_t e = style.outlineWidth;
  if (style.shadow) DrawCovered(target, pixels, x0 + s, y0 + s, style.shadowColour, Threshold::kLow);
  if (!style.outline) {
    DrawCovered(target, pixels, x0, y0, style.textColour, Threshold::kLow);
    return;
  }
  struct Shift {
    std::int64_t dx, dy;
    Threshold threshold;
  };
  // The diagonals keep the anti-aliased fringe; the straight shifts and the text take strong levels.
  const Shift outlineShifts[] = {{-e, -e, Threshold::kLow}, {-e, +e, Threshold::kLow}, {+e, +e, Threshold::kLow},
                                 {+e, -e, Threshold::kLow}, {-e, 0, Threshold::kHigh}, {+e, 0, Threshold::kHigh},
                                 {0, +e, Threshold::kHigh}, {0, -e, Threshold::kHigh}};
  for (const Shift& shift : outlineShifts)
    DrawCovered(target, pixels, x0 + shift.dx, y0 + shift.dy, style.outlineColour, shift.threshold);
  DrawCovered(target, pixels, x0, y0, style.textColour, Threshold::kHigh);
}

}  // namespace vesparo::text
