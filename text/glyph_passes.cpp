#include "text/glyph_passes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace vesparo::text {
namespace {

// One pass: the bitmap shifted by (dx, dy), written in colour where its level is at least
// minimumLevel. On the level byte v the thresholds are: alpha = v * 255 / 16 != 0 for v >= 1, and
// alpha >= 160 for v >= 11 (10 gives 159, 11 gives 175).
struct Pass {
  std::int64_t dx, dy;
  std::uint32_t colour;
  std::uint32_t minimumLevel;
};

constexpr std::uint32_t MinimumLevel(Threshold threshold) { return threshold == Threshold::kLow ? 1u : 11u; }

// The part of the surface a glyph's passes reach, and the bitmap's readable extent.
struct Footprint {
  std::int64_t stride = 0, end = 0, rows = 0;
  std::int64_t left = 0, right = 0, top = 0, bottom = 0;  // surface pixels, cut to the surface
};

// Runs a pass over the rows and columns of its bitmap that land inside the footprint, calling
// write(footprint row, first footprint column, index of the first level byte, count).
template <typename Write>
void ForEachRun(const Footprint& area, std::int64_t x, std::int64_t y, Write write) {
  const std::int64_t firstColumn = std::max<std::int64_t>(area.left - x, 0);
  const std::int64_t firstRow = std::max<std::int64_t>(area.top - y, 0);
  const std::int64_t lastRow = std::min<std::int64_t>(area.bottom - y, area.rows);
  for (std::int64_t r = firstRow; r < lastRow; ++r) {
    // Bytes beyond the reported size count as level 0, so they are never reached.
    const std::int64_t rowLength = std::min(area.stride, area.end - r * area.stride);
    const std::int64_t lastColumn = std::min<std::int64_t>(area.right - x, rowLength);
    if (firstColumn >= lastColumn) continue;
    write(y + r - area.top, x + firstColumn - area.left, r * area.stride + firstColumn, lastColumn - firstColumn);
  }
}

constexpr std::uint32_t PixelOf(std::uint32_t level, std::uint32_t colour) {
  return (((level * 255u >> 4) & 0xFFu) << 24) | colour;
}

// The bitmap's readable extent: row stride, bytes readable, rows; false when nothing is readable.
bool ReadableExtent(const GlyphLevels& glyph, Footprint* area) {
  area->stride = static_cast<std::int64_t>((std::uint64_t{glyph.blackBoxX} + 3) & ~std::uint64_t{3});
  area->end = static_cast<std::int64_t>(
      std::min<std::uint64_t>(glyph.size, static_cast<std::uint64_t>(area->stride) * glyph.blackBoxY));
  if (area->end <= 0) return false;
  area->rows = (area->end + area->stride - 1) / area->stride;
  return true;
}

// The footprint of all passes with the bitmap's top-left pixel at (0, 0): from the smallest shift
// to the largest shift plus the bitmap's readable columns and rows.
void PlaceFootprint(const Pass* passes, std::size_t passCount, Footprint* area) {
  std::int64_t minDx = passes[0].dx, maxDx = passes[0].dx, minDy = passes[0].dy, maxDy = passes[0].dy;
  for (std::size_t p = 1; p < passCount; ++p) {
    minDx = std::min(minDx, passes[p].dx);
    maxDx = std::max(maxDx, passes[p].dx);
    minDy = std::min(minDy, passes[p].dy);
    maxDy = std::max(maxDy, passes[p].dy);
  }
  area->left = minDx;
  area->right = maxDx + std::min(area->stride, area->end);
  area->top = minDy;
  area->bottom = maxDy + area->rows;
}

// Pass after pass straight into the surface: used only when the tile cannot be allocated.
void DrawPassesDirectly(const PixelTarget& target, const GlyphLevels& glyph, const Footprint& area, std::int64_t x0,
                        std::int64_t y0, const Pass* passes, std::size_t passCount) {
  for (std::size_t p = 0; p < passCount; ++p) {
    const Pass& pass = passes[p];
    ForEachRun(area, x0 + pass.dx, y0 + pass.dy,
               [&](std::int64_t row, std::int64_t column, std::int64_t first, std::int64_t count) {
                 const std::uint8_t* levels = glyph.bytes + first;
                 std::uint8_t* out = target.bits + (area.top + row) * target.pitch + (area.left + column) * 4;
                 for (std::int64_t k = 0; k < count; ++k) {
                   if (levels[k] < pass.minimumLevel) continue;
                   const std::uint32_t pixel = PixelOf(levels[k], pass.colour);
                   std::memcpy(out + k * 4, &pixel, sizeof(pixel));
                 }
               });
  }
}

// The passes of one glyph composed in a tile copied from the part of the surface they reach, then
// the tile copied back row by row. Each surface pixel ends with the value of the last pass that
// wrote it, or its own, exactly as when writing pass after pass into the surface; but the surface is
// swept once instead of once per pass, and the passes run branch-free over rows in the cache.
void DrawPasses(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x0, std::int64_t y0,
                const Pass* passes, std::size_t passCount) {
  if (target.bits == nullptr || glyph.bytes == nullptr || passCount == 0) return;
  Footprint area;
  if (!ReadableExtent(glyph, &area)) return;
  // The footprint placed at (x0, y0) and cut to the surface.
  PlaceFootprint(passes, passCount, &area);
  area.left = std::max<std::int64_t>(x0 + area.left, 0);
  area.right = std::min<std::int64_t>(x0 + area.right, target.width);
  area.top = std::max<std::int64_t>(y0 + area.top, 0);
  area.bottom = std::min<std::int64_t>(y0 + area.bottom, target.height);
  if (area.left >= area.right || area.top >= area.bottom) return;
  if (target.clear != nullptr) target.clear->Through(area.bottom);

  const std::int64_t tileWidth = area.right - area.left;
  const std::size_t rowBytes = static_cast<std::size_t>(tileWidth) * sizeof(std::uint32_t);
  const std::size_t tileSize = static_cast<std::size_t>(tileWidth * (area.bottom - area.top));
  const std::size_t levelCount = static_cast<std::size_t>(area.end);
  // The tile, then per bitmap byte its alpha in bits 24 to 31 and the masks of the two thresholds.
  std::unique_ptr<std::uint32_t[]> scratch(new (std::nothrow) std::uint32_t[tileSize + 3 * levelCount]);
  if (scratch == nullptr) {
    DrawPassesDirectly(target, glyph, area, x0, y0, passes, passCount);
    return;
  }
  std::uint32_t* const tile = scratch.get();
  std::uint32_t* const alphas = tile + tileSize;
  std::uint32_t* const lowMask = alphas + levelCount;
  std::uint32_t* const highMask = lowMask + levelCount;
  for (std::size_t i = 0; i < levelCount; ++i) {
    const std::uint32_t level = glyph.bytes[i];
    alphas[i] = ((level * 255u >> 4) & 0xFFu) << 24;
    lowMask[i] = level >= MinimumLevel(Threshold::kLow) ? ~0u : 0u;
    highMask[i] = level >= MinimumLevel(Threshold::kHigh) ? ~0u : 0u;
  }
  // The tile starts as the surface's pixels, so that a pixel no pass writes goes back unchanged.
  for (std::int64_t y = area.top; y < area.bottom; ++y)
    std::memcpy(tile + (y - area.top) * tileWidth, target.bits + y * target.pitch + area.left * 4, rowBytes);
  for (std::size_t p = 0; p < passCount; ++p) {
    const std::uint32_t colour = passes[p].colour;
    const std::uint32_t* const masks = passes[p].minimumLevel == MinimumLevel(Threshold::kLow) ? lowMask : highMask;
    ForEachRun(area, x0 + passes[p].dx, y0 + passes[p].dy,
               [&](std::int64_t row, std::int64_t column, std::int64_t level, std::int64_t count) {
                 std::uint32_t* value = tile + row * tileWidth + column;
                 const std::uint32_t* alpha = alphas + level;
                 const std::uint32_t* mask = masks + level;
                 for (std::int64_t k = 0; k < count; ++k)
                   value[k] = (value[k] & ~mask[k]) | ((alpha[k] | colour) & mask[k]);
               });
  }
  for (std::int64_t y = area.top; y < area.bottom; ++y)
    std::memcpy(target.bits + y * target.pitch + area.left * 4, tile + (y - area.top) * tileWidth, rowBytes);
}

}  // namespace

void DrawGlyphPass(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x, std::int64_t y,
                   std::uint32_t colour, Threshold threshold) {
  const Pass pass{0, 0, colour, MinimumLevel(threshold)};
  DrawPasses(target, glyph, x, y, &pass, 1);
}

namespace {

// The passes of style in drawing order; returns how many (at most 10).
std::size_t PassesOf(const GlyphStyle& style, Pass (&passes)[10]) {
  const std::int64_t s = style.shadowOffset;
  const std::int64_t e = style.outlineWidth;
  std::size_t count = 0;
  if (style.shadow) passes[count++] = {+s, +s, style.shadowColour, MinimumLevel(Threshold::kLow)};
  if (!style.outline) {
    passes[count++] = {0, 0, style.textColour, MinimumLevel(Threshold::kLow)};
  } else {
    // The diagonals keep the anti-aliased fringe; the straight shifts and the text take strong levels.
    const std::uint32_t low = MinimumLevel(Threshold::kLow), high = MinimumLevel(Threshold::kHigh);
    const std::uint32_t outline = style.outlineColour;
    const Pass outlined[] = {{-e, -e, outline, low}, {-e, +e, outline, low}, {+e, +e, outline, low},
                             {+e, -e, outline, low}, {-e, 0, outline, high}, {+e, 0, outline, high},
                             {0, +e, outline, high}, {0, -e, outline, high}, {0, 0, style.textColour, high}};
    for (const Pass& pass : outlined) passes[count++] = pass;
  }
  return count;
}

}  // namespace

void DrawGlyphPasses(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x0, std::int64_t y0,
                     const GlyphStyle& style) {
  Pass passes[10];
  const std::size_t count = PassesOf(style, passes);
  DrawPasses(target, glyph, x0, y0, passes, count);
}

void ComposeGlyphPasses(const GlyphLevels& glyph, const GlyphStyle& style, GlyphComposite* composite) {
  *composite = GlyphComposite{};
  Footprint area;
  if (glyph.bytes == nullptr || !ReadableExtent(glyph, &area)) return;
  Pass passes[10];
  const std::size_t count = PassesOf(style, passes);
  // The footprint with the bitmap at (0, 0), uncut: the surface cuts it when stamped.
  PlaceFootprint(passes, count, &area);
  composite->left = area.left;
  composite->top = area.top;
  composite->width = area.right - area.left;
  composite->height = area.bottom - area.top;
  const std::int64_t width = composite->width, height = composite->height;
  // The bitmap's readable bytes in a zeroed plane with room around them for every shift: a pass reads
  // the footprint's rows from it at its own offset, zero wherever it leaves the bitmap, and no level
  // 0 is ever written. Rows are a multiple of 16 bytes, so each pass is a select over whole rows,
  // sixteen or more pixels a step with no remainder.
  const std::int64_t span = (width + 15) & ~std::int64_t{15};
  const std::int64_t marginX = width - std::min(area.stride, area.end), marginY = height - area.rows;
  const std::int64_t planeWidth = span + marginX;
  std::vector<std::uint8_t> plane(static_cast<std::size_t>((height + marginY) * planeWidth), 0);
  for (std::int64_t r = 0; r < area.rows; ++r) {
    const std::int64_t rowLength = std::min(area.stride, area.end - r * area.stride);
    std::memcpy(plane.data() + (r + marginY) * planeWidth + marginX, glyph.bytes + r * area.stride,
                static_cast<std::size_t>(rowLength));
  }
  // Per footprint pixel, the last pass that writes it (its number from 1, 0 for none) and the level
  // it writes.
  const std::size_t planePixels = static_cast<std::size_t>(height * span);
  std::vector<std::uint8_t> writer(planePixels, 0), written(planePixels, 0);
  for (std::size_t p = 0; p < count; ++p) {
    const std::uint8_t number = static_cast<std::uint8_t>(p + 1);
    const std::uint8_t minimum = static_cast<std::uint8_t>(passes[p].minimumLevel);
    const std::int64_t offsetX = passes[p].dx - area.left, offsetY = passes[p].dy - area.top;
    for (std::int64_t row = 0; row < height; ++row) {
      const std::uint8_t* const levels = plane.data() + (row - offsetY + marginY) * planeWidth + (marginX - offsetX);
      std::uint8_t* const by = writer.data() + row * span;
      std::uint8_t* const level = written.data() + row * span;
      // Masks instead of branches, so that the compiler makes it a vector loop.
      for (std::int64_t k = 0; k < span; ++k) {
        const std::uint8_t v = levels[k];
        const std::uint8_t writes = static_cast<std::uint8_t>(0u - (v >= minimum ? 1u : 0u));
        by[k] = static_cast<std::uint8_t>((by[k] & ~writes) | (number & writes));
        level[k] = static_cast<std::uint8_t>((level[k] & ~writes) | (v & writes));
      }
    }
  }
  std::uint32_t colours[11] = {};  // by pass number; 0 for none
  for (std::size_t p = 0; p < count; ++p) colours[p + 1] = passes[p].colour;
  composite->values.resize(static_cast<std::size_t>(width * height));
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* const by = writer.data() + row * span;
    const std::uint8_t* const level = written.data() + row * span;
    std::uint32_t* const value = composite->values.data() + row * width;
    for (std::int64_t c = 0; c < width; ++c) value[c] = by[c] != 0 ? PixelOf(level[c], colours[by[c]]) : 0u;
  }
  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* by = writer.data() + r * span;
    for (std::int64_t c = 0; c < width;) {
      // Unwritten pixels are skipped eight at a time.
      std::uint64_t eight = 0;
      while (c + 8 <= width && (std::memcpy(&eight, by + c, 8), eight == 0)) c += 8;
      while (c < width && by[c] == 0) ++c;
      if (c == width) break;
      const std::int64_t begin = c;
      while (c < width && by[c] != 0) ++c;
      composite->runs.push_back(
          {static_cast<std::int32_t>(r), static_cast<std::int32_t>(begin), static_cast<std::int32_t>(c)});
    }
  }
}

void StampGlyphComposite(const PixelTarget& target, const GlyphComposite& composite, std::int64_t x0, std::int64_t y0) {
  if (target.bits == nullptr || composite.width <= 0 || composite.height <= 0) return;
  const std::int64_t left = x0 + composite.left, top = y0 + composite.top;
  const std::int64_t firstColumn = std::max<std::int64_t>(-left, 0);
  const std::int64_t endColumn = std::min<std::int64_t>(target.width - left, composite.width);
  const std::int64_t firstRow = std::max<std::int64_t>(-top, 0);
  const std::int64_t endRow = std::min<std::int64_t>(target.height - top, composite.height);
  if (firstColumn >= endColumn || firstRow >= endRow) return;
  if (target.clear != nullptr) target.clear->Through(top + endRow);
  // Only the written pixels are touched: each run is copied, the surface is never read.
  for (const GlyphComposite::Run& run : composite.runs) {
    if (run.row < firstRow) continue;
    if (run.row >= endRow) break;
    const std::int64_t begin = std::max<std::int64_t>(firstColumn, run.begin);
    const std::int64_t end = std::min<std::int64_t>(endColumn, run.end);
    if (begin >= end) continue;
    std::memcpy(target.bits + (top + run.row) * target.pitch + (left + begin) * 4,
                composite.values.data() + run.row * composite.width + begin,
                static_cast<std::size_t>(end - begin) * sizeof(std::uint32_t));
  }
}

}  // namespace vesparo::text
