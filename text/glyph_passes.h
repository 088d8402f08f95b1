// The drawing passes of one glyph: its 17-level bitmap written into the locked title surface with a
// flat colour and the level's alpha, shifted for the shadow and the outline, each pass accepting the
// levels its threshold lets through. Pixels are replaced, never blended; nothing is written outside
// the surface or into a row's padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/win32_types.h"
#include "text/row_clear.h"

namespace vesparo::text {

// The locked surface: rows pitch bytes apart. bits null: nothing is written. With clear set, the
// rows a glyph reaches are cleared through it before the glyph reads or writes them.
struct PixelTarget {
  std::uint8_t* bits = nullptr;
  std::int64_t pitch = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  RowClear* clear = nullptr;
};

// A glyph bitmap as GDI answered it: size bytes, rows of blackBoxX bytes rounded up to 4. Bytes
// beyond size count as level 0.
struct GlyphLevels {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  UINT blackBoxX = 0;
  UINT blackBoxY = 0;
};

enum class Threshold {
  kLow,   // alpha != 0: levels 1 to 16
  kHigh,  // alpha >= 160: levels 11 to 16
};

constexpr std::uint32_t LevelToAlpha(std::uint32_t level) { return level * 255 / 16; }

constexpr bool PassesThreshold(std::uint32_t alpha, Threshold threshold) {
  return threshold == Threshold::kLow ? alpha != 0 : alpha >= 160;
}

// One pass: the bitmap with its top-left pixel at (x, y).
void DrawGlyphPass(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x, std::int64_t y,
                   std::uint32_t colour, Threshold threshold);

struct GlyphStyle {
  bool outline = false;
  bool shadow = false;
  std::int32_t outlineWidth = 1;  // e
  std::int32_t shadowOffset = 4;  // s
  std::uint32_t textColour = 0;
  std::uint32_t outlineColour = 0;
  std::uint32_t shadowColour = 0;
};

// Every pass of a glyph whose bitmap's top-left pixel is at (x0, y0): the shadow, then the outline's
// eight shifts and the text with the outline, or the text alone without.
void DrawGlyphPasses(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x0, std::int64_t y0,
                     const GlyphStyle& style);

// A glyph's passes composed once, to be stamped at each occurrence of the glyph: over the
// footprint of all passes, placed relative to the bitmap's top-left pixel, each pixel's value from
// the last pass that writes it, and the runs of pixels some pass writes (a written pixel can be 0:
// level 241 of a black pass). Since passes replace pixels and never blend, copying the runs gives
// every pixel the value DrawGlyphPasses gives it, wherever it lands, and leaves the others alone.
struct GlyphComposite {
  std::int64_t left = 0, top = 0;  // the footprint's top-left pixel from the bitmap's
  std::int64_t width = 0, height = 0;
  std::vector<std::uint32_t> values;  // width x height, 0 where no pass writes
  // Columns [begin, end) of row that passes write, every pixel of them; by row, then column.
  struct Run {
    std::int32_t row, begin, end;
  };
  std::vector<Run> runs;
};

// Composes the passes of glyph in style into composite. Throws std::bad_alloc.
void ComposeGlyphPasses(const GlyphLevels& glyph, const GlyphStyle& style, GlyphComposite* composite);

// The composed passes with the bitmap's top-left pixel at (x0, y0), cut to the surface.
void StampGlyphComposite(const PixelTarget& target, const GlyphComposite& composite, std::int64_t x0, std::int64_t y0);

}  // namespace vesparo::text
