// Measuring and preparing a title through the component as a host loads it, with the reference
// manager's software device and this platform's GDI: the pixels the layer's surface holds are exactly
// the drawing passes applied to GDI's own glyph levels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "platform/win32_gdi.h"
#include "tests/doubles/recording_layer.h"
#include "tests/support/module_folder.h"
#include "tests/support/title_spec.h"

namespace {

using vesparo::test_doubles::RecordingLayer;
using vesparo::test_support::TitleSpec;

// What GDI answers for one character of a font, asked directly.
struct GdiGlyph {
  TEXTMETRICW line{};
  GLYPHMETRICS metrics{};
  std::vector<std::uint8_t> levels;
};

GdiGlyph AskGdi(const LOGFONTW& font, WCHAR character) {
  GdiGlyph glyph;
  HDC dc = GetDC(nullptr);
  HFONT created = CreateFontIndirectW(&font);
  HGDIOBJ previous = SelectObject(dc, created);
  EXPECT_NE(previous, nullptr);
  GetTextMetricsW(dc, &glyph.line);
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  const DWORD size = GetGlyphOutlineW(dc, character, GGO_GRAY4_BITMAP, &glyph.metrics, 0, nullptr, &identity);
  if (size != GDI_ERROR && size != 0) {
    glyph.levels.resize(size);
    GLYPHMETRICS again{};
    GetGlyphOutlineW(dc, character, GGO_GRAY4_BITMAP, &again, size, glyph.levels.data(), &identity);
  }
  SelectObject(dc, previous);
  DeleteObject(created);
  ReleaseDC(nullptr, dc);
  return glyph;
}

class ComponentTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(component.Loaded());
    vesparo = component.Create();
    ASSERT_TRUE(vesparo);
  }
  void TearDown() override {
    vesparo.Reset();
  }
  vesparo::test_support::PlacedComponent component{"NorvaneManager.DLL"};
  ComPtr<IVesparo> vesparo;
};

TEST_F(ComponentTitle, MeasureTitleAddsGdisAdvancesAndLineHeights) {
  TitleSpec spec({u"AB", u""});
  spec.Header().marginX = 10;
  spec.Header().marginY = 6;
  const GdiGlyph a = AskGdi(spec.Get()->font, 'A');
  const GdiGlyph b = AskGdi(spec.Get()->font, 'B');
  INT32 width = -1, height = -1;
  ASSERT_EQ(vesparo->MeasureTitle(spec.Get(), &width, &height), S_OK);
  EXPECT_EQ(width, (10 + a.metrics.gmCellIncX + b.metrics.gmCellIncX) / 2);
  EXPECT_EQ(height, (6 + 2 * a.line.tmHeight) / 2);
  EXPECT_EQ(vesparo->MeasureTitle(nullptr, &width, &height), E_FAIL);
}

// Whether a font can be selected is this platform's GDI's answer alone, also for a cell far above
// what the Linux stand-in accepts: the component measures where GDI selects the font (real GDI)
// and fails only where GDI refuses it (the stand-in). Spaces only, so no glyph bitmap is made.
TEST_F(ComponentTitle, AFontOfAnyHeightIsMeasuredWhereGdiSelectsIt) {
  TitleSpec spec({u"  "});
  spec.Header().marginY = 6;
  spec.Header().font.lfHeight = 20000;
  HDC dc = GetDC(nullptr);
  HFONT created = CreateFontIndirectW(&spec.Get()->font);
  HGDIOBJ previous = SelectObject(dc, created);
  TEXTMETRICW line{};
  if (previous != nullptr) {
    GetTextMetricsW(dc, &line);
    SelectObject(dc, previous);
  }
  DeleteObject(created);
  ReleaseDC(nullptr, dc);
#ifdef _WIN32
  ASSERT_NE(previous, nullptr) << "real GDI selects a 20000-pixel cell";
#endif
  INT32 width = -1, height = -1;
  if (previous == nullptr) {
    EXPECT_EQ(vesparo->MeasureTitle(spec.Get(), &width, &height), E_FAIL);
    return;
  }
  ASSERT_EQ(vesparo->MeasureTitle(spec.Get(), &width, &height), S_OK);
  EXPECT_EQ(height, (6 + line.tmHeight) / 2);
}

TEST_F(ComponentTitle, PreparedPixelsAreThePassesOverGdisLevels) {
  TitleSpec spec({u"A"});
  spec.Header().width = 60;
  spec.Header().height = 40;
  spec.Header().marginX = 10;
  spec.Header().marginY = 6;
  spec.Header().outline = 1;
  spec.Header().shadow = 1;
  spec.Header().textColor = 0x00102030;
  spec.Header().outlineColor = 0x00405060;
  spec.Header().shadowColor = 0x00708090;
  ComPtr<RecordingLayer> layer = ComPtr<RecordingLayer>::Adopt(new RecordingLayer());
  ASSERT_EQ(vesparo->PrepareTitle(spec.Get(), layer.Get()), S_OK);
  ASSERT_EQ(layer->Names(), (std::vector<std::string>{"SetTitleSurface", "SetAspectRatio", "SetTitleRegion"}));
  IDirect3DSurface9* surface = layer->calls[0].surface;
  const int width = 120, height = 80;
  ASSERT_EQ(layer->calls[0].width, width);
  ASSERT_EQ(layer->calls[0].height, height);

  // The passes, written out for this one glyph: e = 2 (height 40), s = 4, the text 2 right and down.
  const GdiGlyph glyph = AskGdi(spec.Get()->font, 'A');
  ASSERT_FALSE(glyph.levels.empty());
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(width * height), 0);
  const int x0 = 12 + glyph.metrics.gmptGlyphOrigin.x;
  const int y0 = 8 + glyph.line.tmAscent - glyph.metrics.gmptGlyphOrigin.y;
  const int stride = static_cast<int>((glyph.metrics.gmBlackBoxX + 3) & ~3u);
  struct Pass {
    int dx, dy;
    std::uint32_t colour;
    std::uint32_t minimumAlpha;
  };
  const Pass passes[] = {{4, 4, 0x908070, 1},    {-2, -2, 0x605040, 1},  {-2, 2, 0x605040, 1},  {2, 2, 0x605040, 1},
                         {2, -2, 0x605040, 1},   {-2, 0, 0x605040, 160}, {2, 0, 0x605040, 160}, {0, 2, 0x605040, 160},
                         {0, -2, 0x605040, 160}, {0, 0, 0x302010, 160}};
  for (const Pass& pass : passes)
    for (int r = 0; r < static_cast<int>(glyph.metrics.gmBlackBoxY); ++r)
      for (int k = 0; k < stride; ++k) {
        const std::uint32_t alpha = glyph.levels[static_cast<std::size_t>(r * stride + k)] * 255u / 16u;
        const int x = x0 + pass.dx + k, y = y0 + pass.dy + r;
        if (alpha >= pass.minimumAlpha && x >= 0 && x < width && y >= 0 && y < height)
          expected[static_cast<std::size_t>(y * width + x)] = (alpha << 24) | pass.colour;
      }

  D3DLOCKED_RECT locked{};
  ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
  int differences = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
      if (pixel != expected[static_cast<std::size_t>(y * width + x)] && differences++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel << " instead of "
                      << expected[static_cast<std::size_t>(y * width + x)];
    }
  surface->UnlockRect();
  EXPECT_EQ(differences, 0);
  layer->ReleaseSurfaces();
}

}  // namespace
