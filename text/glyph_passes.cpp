#include "text/glyph_passes.h"

#include <algorithm>
#include <cstring>

namespace vesparo::text {

void DrawGlyphPass(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x, std::int64_t y,
                   std::uint32_t colour, Threshold threshold) {
  if (target.bits == nullptr || glyph.bytes == nullptr) return;
  const std::uint64_t stride = (std::uint64_t{glyph.blackBoxX} + 3) & ~std::uint64_t{3};
  if (stride == 0) return;
  // Columns of the stride that land inside the surface.
  const std::int64_t firstColumn = std::max<std::int64_t>(0, -x);
  const std::int64_t endColumn = std::min<std::int64_t>(static_cast<std::int64_t>(stride), target.width - x);
  if (firstColumn >= endColumn) return;
  for (std::uint64_t row = 0; row < glyph.blackBoxY; ++row) {
    const std::uint64_t rowStart = row * stride;
    if (rowStart >= glyph.size) break;  // the rest of the bitmap counts as level 0
    const std::int64_t py = y + static_cast<std::int64_t>(row);
    if (py < 0) continue;
    if (py >= target.height) break;
    std::uint8_t* pixels = target.bits + py * target.pitch;
    const std::int64_t endInBitmap = std::min<std::int64_t>(endColumn, static_cast<std::int64_t>(glyph.size - rowStart));
    for (std::int64_t k = firstColumn; k < endInBitmap; ++k) {
      const std::uint32_t alpha = LevelToAlpha(glyph.bytes[rowStart + static_cast<std::uint64_t>(k)]);
      if (!PassesThreshold(alpha, threshold)) continue;
      const std::uint32_t pixel = ((alpha & 0xFFu) << 24) | colour;
      std::memcpy(pixels + (x + k) * 4, &pixel, sizeof(pixel));
    }
  }
}

void DrawGlyphPasses(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x0, std::int64_t y0,
                     const GlyphStyle& style) {
  const std::int64_t s = style.shadowOffset;
  const std::int64_t e = style.outlineWidth;
  if (style.shadow) DrawGlyphPass(target, glyph, x0 + s, y0 + s, style.shadowColour, Threshold::kLow);
  if (!style.outline) {
    DrawGlyphPass(target, glyph, x0, y0, style.textColour, Threshold::kLow);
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
    DrawGlyphPass(target, glyph, x0 + shift.dx, y0 + shift.dy, style.outlineColour, shift.threshold);
  DrawGlyphPass(target, glyph, x0, y0, style.textColour, Threshold::kHigh);
}

}  // namespace vesparo::text
