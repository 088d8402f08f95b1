// The drawing passes: levels to alpha, the two thresholds, the order and shifts of the passes, and
// pixels written only inside the surface and never into a row's padding.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "text/glyph_passes.h"

namespace {

using namespace vesparo::text;

TEST(GlyphLevels, AlphaAndThresholds) {
  struct Row {
    std::uint32_t level, alpha;
    bool low, high;
  };
  const Row rows[] = {{0, 0, false, false},   {1, 15, true, false},  {8, 127, true, false},
                      {10, 159, true, false}, {11, 175, true, true}, {16, 255, true, true}};
  for (const Row& row : rows) {
    EXPECT_EQ(LevelToAlpha(row.level), row.alpha) << row.level;
    EXPECT_EQ(PassesThreshold(row.alpha, Threshold::kLow), row.low) << row.level;
    EXPECT_EQ(PassesThreshold(row.alpha, Threshold::kHigh), row.high) << row.level;
  }
}

// A surface of width x height pixels with padding bytes after every row, filled with a sentinel.
struct PaddedSurface {
  static constexpr std::uint8_t kSentinel = 0xCD;
  PaddedSurface(std::int32_t width, std::int32_t height, std::int32_t padding = 12)
      : bytes(static_cast<std::size_t>(width * 4 + padding) * height, kSentinel) {
    target.bits = bytes.data();
    target.pitch = width * 4 + padding;
    target.width = width;
    target.height = height;
  }
  std::uint32_t Pixel(int x, int y) const {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + y * target.pitch + x * 4, 4);
    return value;
  }
  bool Untouched(int x, int y) const { return Pixel(x, y) == 0xCDCDCDCDu; }
  bool PaddingUntouched() const {
    for (int y = 0; y < target.height; ++y)
      for (std::int64_t b = target.width * 4; b < target.pitch; ++b)
        if (bytes[static_cast<std::size_t>(y * target.pitch + b)] != kSentinel) return false;
    return true;
  }
  std::vector<std::uint8_t> bytes;
  PixelTarget target;
};

TEST(GlyphPass, WritesAlphaAndColourOnlyWhereTheThresholdAccepts) {
  // One row, stride 4: levels 16, 10, 11, 0.
  const std::uint8_t levels[] = {16, 10, 11, 0};
  const GlyphLevels glyph{levels, sizeof(levels), 4, 1};
  PaddedSurface low(8, 2);
  DrawGlyphPass(low.target, glyph, 1, 1, 0x00112233u, Threshold::kLow);
  EXPECT_EQ(low.Pixel(1, 1), 0xFF112233u);
  EXPECT_EQ(low.Pixel(2, 1), 0x9F112233u);
  EXPECT_EQ(low.Pixel(3, 1), 0xAF112233u);
  EXPECT_TRUE(low.Untouched(4, 1));
  EXPECT_TRUE(low.Untouched(0, 1));
  PaddedSurface high(8, 2);
  DrawGlyphPass(high.target, glyph, 1, 1, 0x00112233u, Threshold::kHigh);
  EXPECT_EQ(high.Pixel(1, 1), 0xFF112233u);
  EXPECT_TRUE(high.Untouched(2, 1));
  EXPECT_EQ(high.Pixel(3, 1), 0xAF112233u);
}

TEST(GlyphPass, ReadsTheRowPaddingOfTheBitmapAndStopsAtTheReportedSize) {
  // blackBoxX 2 gives a stride of 4: the filler bytes are drawn too. Only 6 of 8 bytes reported.
  const std::uint8_t levels[] = {16, 16, 16, 16, 16, 16, 16, 16};
  const GlyphLevels glyph{levels, 6, 2, 2};
  PaddedSurface surface(8, 4);
  DrawGlyphPass(surface.target, glyph, 0, 0, 0, Threshold::kLow);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.Pixel(x, 0), 0xFF000000u) << x;
  EXPECT_EQ(surface.Pixel(0, 1), 0xFF000000u);
  EXPECT_EQ(surface.Pixel(1, 1), 0xFF000000u);
  EXPECT_TRUE(surface.Untouched(2, 1));
  EXPECT_TRUE(surface.Untouched(3, 1));
}

TEST(GlyphPass, NothingIsWrittenOutsideTheSurfaceOrIntoItsPadding) {
  std::vector<std::uint8_t> levels(8 * 8, 16);
  const GlyphLevels glyph{levels.data(), levels.size(), 8, 8};
  const std::int64_t positions[][2] = {{-5, -5}, {3, 3}, {-7, 2}, {5, -7}, {7, 7}, {-100, 0}, {0, 100}};
  for (const auto& position : positions) {
    PaddedSurface surface(8, 8);
    DrawGlyphPass(surface.target, glyph, position[0], position[1], 0x00ABCDEFu, Threshold::kLow);
    EXPECT_TRUE(surface.PaddingUntouched()) << position[0] << "," << position[1];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= position[0] && x < position[0] + 8 && y >= position[1] && y < position[1] + 8;
        EXPECT_EQ(surface.Pixel(x, y) == 0xFFABCDEFu, inside) << x << "," << y;
      }
  }
}

// Which pass wins each pixel: a one-pixel glyph of level 12 (passes both thresholds) and one of
// level 5 (low only), each drawn with all passes.
TEST(GlyphPasses, OutlineShadowAndTextLandWhereTheTableSays) {
  const GlyphStyle style{true, true, 2, 4, 0x00000001u, 0x00000002u, 0x00000003u};
  struct Expect {
    int dx, dy;
    std::uint32_t strongColour, weakColour;  // 0: untouched
  };
  const Expect expected[] = {
      {+4, +4, 3, 3},                                                  // shadow, low threshold
      {-2, -2, 2, 2}, {-2, +2, 2, 2}, {+2, +2, 2, 2}, {+2, -2, 2, 2},  // diagonals, low
      {-2, 0, 2, 0},  {+2, 0, 2, 0},  {0, +2, 2, 0},  {0, -2, 2, 0},   // straight shifts, high
      {0, 0, 1, 0},                                                    // text, high
  };
  for (const std::uint8_t level : {std::uint8_t{12}, std::uint8_t{5}}) {
    const std::uint8_t levels[4] = {level, 0, 0, 0};
    const GlyphLevels glyph{levels, 4, 1, 1};
    PaddedSurface surface(16, 16);
    DrawGlyphPasses(surface.target, glyph, 6, 6, style);
    const std::uint32_t alpha = LevelToAlpha(level) << 24;
    int written = 0;
    for (const Expect& e : expected) {
      const std::uint32_t colour = level == 12 ? e.strongColour : e.weakColour;
      if (colour == 0) {
        EXPECT_TRUE(surface.Untouched(6 + e.dx, 6 + e.dy)) << e.dx << "," << e.dy;
      } else {
        EXPECT_EQ(surface.Pixel(6 + e.dx, 6 + e.dy), alpha | colour) << e.dx << "," << e.dy;
        ++written;
      }
    }
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) written -= surface.Untouched(x, y) ? 0 : 1;
    EXPECT_EQ(written, 0) << "pixels written beyond the passes";
  }
}

TEST(GlyphPasses, WithoutOutlineTheTextKeepsItsWholeFringeOverTheShadow) {
  const GlyphStyle style{false, true, 1, 2, 0x00000001u, 0x00000002u, 0x00000003u};
  const std::uint8_t levels[4] = {5, 5, 0, 0};  // two pixels at level 5
  const GlyphLevels glyph{levels, 4, 2, 1};
  PaddedSurface surface(8, 8);
  DrawGlyphPasses(surface.target, glyph, 1, 1, style);
  const std::uint32_t alpha = LevelToAlpha(5) << 24;
  EXPECT_EQ(surface.Pixel(1, 1), alpha | 1u);
  EXPECT_EQ(surface.Pixel(2, 1), alpha | 1u);
  EXPECT_EQ(surface.Pixel(3, 3), alpha | 3u);
  EXPECT_EQ(surface.Pixel(4, 3), alpha | 3u);
  EXPECT_TRUE(surface.Untouched(0, 1));
}

TEST(GlyphPasses, ALaterPassReplacesAnEarlierPixelWithoutBlending) {
  // With e = 1 and s = 1 the shadow at (+1, +1) is overwritten there by the outline's (+1, +1).
  const GlyphStyle style{true, true, 1, 1, 0x00000001u, 0x00000002u, 0x00000003u};
  const std::uint8_t levels[4] = {16, 0, 0, 0};
  const GlyphLevels glyph{levels, 4, 1, 1};
  PaddedSurface surface(8, 8);
  DrawGlyphPasses(surface.target, glyph, 3, 3, style);
  EXPECT_EQ(surface.Pixel(4, 4), 0xFF000002u);
  EXPECT_EQ(surface.Pixel(3, 3), 0xFF000001u);
}

// The passes written one after another straight from their definition, to hold the drawing
// against: for each pass, every readable byte whose level passes the threshold replaces its pixel.
void ReferencePasses(const PixelTarget& target, const GlyphLevels& glyph, std::int64_t x0, std::int64_t y0,
                     const GlyphStyle& style) {
  struct Pass {
    std::int64_t dx, dy;
    std::uint32_t colour;
    Threshold threshold;
  };
  const std::int64_t e = style.outlineWidth, s = style.shadowOffset;
  std::vector<Pass> passes;
  if (style.shadow) passes.push_back({s, s, style.shadowColour, Threshold::kLow});
  if (style.outline) {
    for (const auto& d : {std::pair{-e, -e}, {-e, e}, {e, e}, {e, -e}})
      passes.push_back({d.first, d.second, style.outlineColour, Threshold::kLow});
    for (const auto& d : {std::pair{-e, std::int64_t{0}}, {e, 0}, {0, e}, {0, -e}})
      passes.push_back({d.first, d.second, style.outlineColour, Threshold::kHigh});
    passes.push_back({0, 0, style.textColour, Threshold::kHigh});
  } else {
    passes.push_back({0, 0, style.textColour, Threshold::kLow});
  }
  const std::size_t stride = (glyph.blackBoxX + 3u) & ~3u;
  for (const Pass& pass : passes)
    for (std::size_t i = 0; i < glyph.size && i < stride * glyph.blackBoxY; ++i) {
      const std::uint32_t alpha = LevelToAlpha(glyph.bytes[i]);
      if (!PassesThreshold(alpha, pass.threshold)) continue;
      const std::int64_t x = x0 + pass.dx + static_cast<std::int64_t>(i % stride);
      const std::int64_t y = y0 + pass.dy + static_cast<std::int64_t>(i / stride);
      if (x < 0 || x >= target.width || y < 0 || y >= target.height) continue;
      const std::uint32_t value = ((alpha & 0xFFu) << 24) | pass.colour;
      std::memcpy(target.bits + y * target.pitch + x * 4, &value, 4);
    }
}

// Every byte value (241 gives an alpha whose low byte is 0, drawn with a black outline), a reported
// size that cuts the last row, positions inside and across every edge, with and without outline.
TEST(GlyphPasses, EveryPixelEndsAsWhenThePassesAreWrittenOneAfterAnother) {
  std::vector<std::uint8_t> levels(7 * 12);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    levels[i] = i % 5 == 0 ? static_cast<std::uint8_t>(state >> 24) : static_cast<std::uint8_t>((state >> 24) % 17);
  }
  levels[9] = 241;
  const GlyphLevels glyph{levels.data(), levels.size() - 3, 6, 12};  // stride 8, rows cut at 81 bytes
  const GlyphStyle styles[] = {{true, true, 2, 4, 0x00FFFFFFu, 0x00000000u, 0x00404040u},
                               {true, false, 1, 2, 0x00102030u, 0x00405060u, 0},
                               {false, true, 1, 2, 0x00ABCDEFu, 0, 0x00111111u}};
  const std::int64_t positions[][2] = {{4, 4}, {-3, 5}, {5, -4}, {12, 9}, {-9, -11}, {17, 3}, {3, 20}};
  for (const GlyphStyle& style : styles)
    for (const auto& position : positions) {
      PaddedSurface drawn(20, 22), stamped(20, 22), expected(20, 22);
      for (std::size_t i = 0; i < drawn.bytes.size(); ++i)
        drawn.bytes[i] = stamped.bytes[i] = expected.bytes[i] = static_cast<std::uint8_t>(i * 7);
      DrawGlyphPasses(drawn.target, glyph, position[0], position[1], style);
      // The same passes composed once and stamped, as the rasteriser does for a repeated glyph.
      vesparo::text::GlyphComposite composite;
      vesparo::text::ComposeGlyphPasses(glyph, style, &composite);
      vesparo::text::StampGlyphComposite(stamped.target, composite, position[0], position[1]);
      ReferencePasses(expected.target, glyph, position[0], position[1], style);
      EXPECT_EQ(drawn.bytes, expected.bytes) << position[0] << "," << position[1] << " outline " << style.outline;
      EXPECT_EQ(stamped.bytes, expected.bytes) << position[0] << "," << position[1] << " outline " << style.outline;
    }
}

}  // namespace
