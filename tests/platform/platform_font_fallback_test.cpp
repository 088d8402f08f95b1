// Glyphs for every script: a line of Japanese in a title whose font ("DejaVu Sans") has no Japanese
// glyph is drawn from the installed CJK font that the stand-in falls back to, so every character's
// box holds ink of its own shape, not the font's missing-glyph box repeated; and the fallback kept for
// one weight is not the one another weight gets.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "host/com_ptr.h"
#if !defined(_WIN32)
#include "platform/font_library.h"
#endif
#include "tests/doubles/test_device.h"
#include "tests/support/title_spec.h"
#include "text/title_rasterizer.h"

namespace {

using vesparo::test_doubles::TestDevice;
using vesparo::test_doubles::TestSurface;

// The pixels of a glyph's box with ink (alpha at least half), relative to the box.
std::set<std::pair<int, int>> InkIn(const TestSurface& surface, const GlyphBox& box) {
  std::set<std::pair<int, int>> ink;
  for (INT32 y = box.top; y < box.bottom && y < static_cast<INT32>(surface.Height()); ++y)
    for (INT32 x = box.left; x < box.right && x < static_cast<INT32>(surface.Width()); ++x)
      if (x >= 0 && y >= 0 && surface.Pixel(static_cast<UINT>(x), static_cast<UINT>(y)) >> 24 >= 128)
        ink.emplace(x - box.left, y - box.top);
  return ink;
}

TEST(FontFallback, JapaneseInALatinTitleFontHasInkOfItsOwnInEveryGlyphBox) {
  const std::u16string line = u"日本語のタイトル";
  vesparo::test_support::TitleSpec spec({line}, "DejaVu Sans");
  spec.Header().textColor = 0x00FFFFFF;
  constexpr UINT kWidth = 480, kHeight = 90;
  auto* device = new TestDevice();
  ComPtr<IDirect3DSurface9> surface;
  ASSERT_EQ(
      device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr),
      S_OK);
  GlyphBoxList boxes;
  ASSERT_EQ(RasterizeTitle(&boxes, spec.Get(), surface.Get(), kWidth, kHeight, 1.0f), S_OK);
  ASSERT_EQ(boxes.size(), line.size());
  const auto& pixels = *static_cast<TestSurface*>(surface.Get());
  std::set<std::set<std::pair<int, int>>> shapes;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto ink = InkIn(pixels, boxes[i]);
    // Even the thinnest of these (イ, ト) covers a few dozen pixels at a 40-pixel cell.
    EXPECT_GE(ink.size(), 12u) << "character " << i << ": no ink in its box; is fonts-noto-cjk installed?";
    shapes.insert(ink);
  }
  // Eight different characters, eight different shapes: no missing-glyph box drawn again and again.
  EXPECT_EQ(shapes.size(), line.size());
  surface.Reset();
  EXPECT_EQ(device->counters.lockedSurfaces, 0);
  device->Release();
}

#if !defined(_WIN32)
// The Linux stand-in's font library: a character the regular and the bold face lack (日, in no DejaVu
// face), drawn in bold after it was drawn in regular, is the bold fallback's glyph, as a library that
// never drew the regular one draws it, not the regular fallback's kept from before.
TEST(FontFallback, AFallbackKeptForOneWeightIsNotAnotherWeightsOwn) {
  using vesparo::platform::FontLibrary;
  using vesparo::platform::FontRequest;
  using vesparo::platform::RenderedGlyph;
  constexpr UINT kCharacter = 0x65E5;
  const FontRequest regular{"DejaVu Sans", 400, false, -40, 0};
  const FontRequest bold{"DejaVu Sans", 700, false, -40, 0};
  const auto draw = [](FontLibrary& library, const FontRequest& request) {
    auto* size = library.SizeFor(request);
    EXPECT_NE(size, nullptr);
    return size == nullptr ? RenderedGlyph{} : library.Glyph(size, request, kCharacter, true);
  };
  FontLibrary boldAlone;
  const RenderedGlyph alone = draw(boldAlone, bold);
  FontLibrary regularAlone;
  const RenderedGlyph regularGlyph = draw(regularAlone, regular);
  ASSERT_TRUE(alone.drawn && regularGlyph.drawn) << "is fonts-noto-cjk installed?";
  ASSERT_NE(regularGlyph.levels, alone.levels) << "the two weights fall back to the same face";
  FontLibrary both;
  draw(both, regular);
  const RenderedGlyph after = draw(both, bold);
  EXPECT_EQ(after.levels, alone.levels);
  EXPECT_EQ(after.metrics.gmBlackBoxX, alone.metrics.gmBlackBoxX);
  EXPECT_EQ(after.metrics.gmCellIncX, alone.metrics.gmCellIncX);
}
#endif

}  // namespace
