// RasterizeTitle against a scripted font: where glyphs land, their boxes, the fit test, alignment,
// spaces, locking, and what happens to glyphs GDI cannot answer.
#include <gtest/gtest.h>

#include "host/com_ptr.h"
#include "host/title_text_codes.h"
#include "tests/doubles/scripted_gdi.h"
#include "tests/doubles/test_device.h"
#include "tests/support/title_spec.h"
#include "text/title_rasterizer.h"

inline bool operator==(const GlyphBox& a, const GlyphBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const GlyphBox& box) {
  return out << "(" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << ")";
}

namespace {

using vesparo::test_doubles::Gdi;
using vesparo::test_doubles::ResetScriptedGdi;
using vesparo::test_doubles::SolidGlyph;
using vesparo::test_doubles::TestDevice;
using vesparo::test_doubles::TestSurface;
using vesparo::test_support::TitleSpec;

class RasterizeTitleTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // A fresh scripted font, device and box list (also for each row of a table).
  void Reset() {
    surface.Reset();
    if (device != nullptr) device->Release();
    ResetScriptedGdi();
    boxes.clear();
    Gdi().tmHeight = 20;
    Gdi().tmAscent = 16;
    // H: a 6 x 10 block of level 16 standing on the baseline, one pixel right of the pen.
    Gdi().glyphs['H'] = SolidGlyph(8, 6, 10, 1, 10, 16);
    // i: a 2 x 12 block.
    Gdi().glyphs['i'] = SolidGlyph(4, 2, 12, 1, 12, 16);
    Gdi().glyphs[' '] = SolidGlyph(5, 1, 1, 0, 0, 0);
    Gdi().glyphs[' '].levels.clear();
    device = new TestDevice();
  }
  void TearDown() override {
    surface.Reset();
    EXPECT_EQ(device->counters.lockedSurfaces, 0);
    device->Release();
    EXPECT_EQ(Gdi().liveContexts, 0);
    EXPECT_EQ(Gdi().liveFonts, 0);
    EXPECT_EQ(Gdi().selectedFonts, 0);
  }
  TestSurface* MakeSurface(UINT width, UINT height) {
    EXPECT_EQ(
        device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr),
        S_OK);
    return static_cast<TestSurface*>(surface.Get());
  }
  HRESULT Rasterize(const TitleSpec& spec, UINT width = 100, UINT height = 60, float scale = 2.0f) {
    TestSurface* target = MakeSurface(width, height);
    return RasterizeTitle(&boxes, spec.Get(), target, static_cast<INT32>(width), static_cast<INT32>(height), scale);
  }
  TestSurface* Surface() const { return static_cast<TestSurface*>(surface.Get()); }
  // Whether the block of w x h pixels at (x, y) is all colour (alpha 255) and its surroundings untouched.
  ::testing::AssertionResult Block(int x, int y, int w, int h, std::uint32_t pixel) const {
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px)
        if (Surface()->Pixel(px, py) != pixel)
          return ::testing::AssertionFailure()
                 << "pixel " << px << "," << py << " is " << std::hex << Surface()->Pixel(px, py);
    return ::testing::AssertionSuccess();
  }
  int WrittenPixels() const {
    int n = 0;
    for (UINT y = 0; y < Surface()->Height(); ++y)
      for (UINT x = 0; x < Surface()->Width(); ++x) n += Surface()->Pixel(x, y) != 0 ? 1 : 0;
    return n;
  }

  TestDevice* device = nullptr;
  ComPtr<IDirect3DSurface9> surface;
  GlyphBoxList boxes;
};

TEST_F(RasterizeTitleTest, LeftAlignedGlyphsSitOnTheBaselineAndAreBoxed) {
  TitleSpec spec({u"Hi"});
  spec.Header().marginX = 20;
  spec.Header().marginY = 10;
  spec.Header().textColor = 0x000080FF;
  ASSERT_EQ(Rasterize(spec), S_OK);
  // H at (20 + 1, 10 + 16 - 10), i at (28 + 1, 10 + 16 - 12).
  EXPECT_TRUE(Block(21, 16, 6, 10, 0xFFFF8000u));
  EXPECT_TRUE(Block(29, 14, 2, 12, 0xFFFF8000u));
  EXPECT_EQ(WrittenPixels(), 6 * 10 + 2 * 12);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], (GlyphBox{20, 10, 28, 30}));
  EXPECT_EQ(boxes[1], (GlyphBox{28, 10, 28 + 4 + 1, 30}));  // last of the line: + blackBoxX / 2
}

TEST_F(RasterizeTitleTest, ScaleHalvesTheFontMarginsAndShadowOffset) {
  TitleSpec spec({u"H"});
  spec.Header().marginX = 20;
  spec.Header().marginY = 10;
  spec.Header().font.lfHeight = 33;
  spec.Header().shadow = 1;
  spec.Header().shadowColor = 0x00000001;
  ASSERT_EQ(Rasterize(spec, 100, 60, 1.0f), S_OK);
  ASSERT_EQ(Gdi().createdFonts.size(), 1u);
  EXPECT_EQ(Gdi().createdFonts[0].lfHeight, 16);
  EXPECT_EQ(boxes[0].left, 10);
  EXPECT_EQ(boxes[0].top, 5);
  // The shadow lies 2 right and 2 down: its lower right corner shows outside the text.
  EXPECT_EQ(Surface()->Pixel(11 + 6 + 1, 5 + 6 + 10 + 1), 0xFF010000u);
}

TEST_F(RasterizeTitleTest, OutlineMovesTheTextAndTheBoxesStartHalfAnOutlineEarlier) {
  struct Row {
    LONG lfHeight;
    int e;
  };
  for (const Row row : {Row{40, 2}, Row{32, 1}}) {
    Reset();
    TitleSpec spec({u"Hi", u"H"});
    spec.Header().marginX = 20;
    spec.Header().marginY = 10;
    spec.Header().outline = 1;
    spec.Header().font.lfHeight = row.lfHeight;
    ASSERT_EQ(Rasterize(spec), S_OK);
    const int penX = 20 + row.e, top = 10 + row.e;
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (GlyphBox{penX - row.e / 2, top - row.e / 2, penX - row.e / 2 + 8, top - row.e / 2 + 20}));
    EXPECT_EQ(boxes[2].top, top + 20 - row.e / 2);
    // The text's solid core at H's place, the outline one outline width beyond it.
    EXPECT_TRUE(Block(penX + 1, top + 6, 6, 10, 0xFF000000u | 0));
    EXPECT_EQ(Surface()->Pixel(penX + 1 - row.e, top + 6), 0xFF000000u);  // outline colour 0
    EXPECT_EQ(Surface()->Pixel(penX + 1 - row.e - 1, top + 6), 0u);
  }
}

// The outline width follows the font height in use, scaled: lfHeight 33 is 33 at scale 2.0 (width 2)
// and 16 at scale 1.0 (width 1), so the text moves right and down by 2 or by 1.
TEST_F(RasterizeTitleTest, OutlineWidthFollowsTheScaledHeight) {
  struct Row {
    float scale;
    int e;
  };
  for (const Row row : {Row{2.0f, 2}, Row{1.0f, 1}}) {
    Reset();
    TitleSpec spec({u"H"});
    spec.Header().outline = 1;
    spec.Header().font.lfHeight = 33;
    spec.Header().textColor = 0x000000FF;
    ASSERT_EQ(Rasterize(spec, 100, 60, row.scale), S_OK);
    // H's ink starts at pen x + 1 = e + 1 and 16 - 10 below the line top e; the outline lies e beyond.
    const int inkX = row.e + 1, inkY = row.e + 6;
    EXPECT_EQ(Surface()->Pixel(inkX, inkY), 0xFFFF0000u) << row.scale;
    EXPECT_EQ(Surface()->Pixel(inkX - 1, inkY), 0xFF000000u) << row.scale;
    EXPECT_EQ(Surface()->Pixel(inkX - row.e - 1, inkY), 0u) << row.scale;
    EXPECT_EQ(Surface()->Pixel(inkX, inkY - row.e - 1), 0u) << row.scale;
  }
}

TEST_F(RasterizeTitleTest, ColoursOfTextOutlineAndShadowHaveRedAndBlueExchanged) {
  TitleSpec spec({u"H"});
  spec.Header().marginX = 20;
  spec.Header().marginY = 10;
  spec.Header().outline = 1;
  spec.Header().shadow = 1;
  spec.Header().textColor = 0xFF0000FF;
  spec.Header().outlineColor = 0x0000FF00;
  spec.Header().shadowColor = 0x00FF0000;
  ASSERT_EQ(Rasterize(spec), S_OK);
  const int x = 22 + 1, y = 12 + 6;  // H's bitmap, e = 2
  EXPECT_EQ(Surface()->Pixel(x, y), 0xFFFF0000u);
  EXPECT_EQ(Surface()->Pixel(x - 2, y), 0xFF00FF00u);
  EXPECT_EQ(Surface()->Pixel(x + 6 + 3, y + 10 + 3), 0xFF0000FFu);  // shadow: + 4, beyond the outline
}

TEST_F(RasterizeTitleTest, ItalicOutlinedBoxesWidenByATenthOfTheInk) {
  Gdi().glyphs['W'] = SolidGlyph(30, 25, 10, 0, 10, 16);
  TitleSpec spec({u"WW"});
  spec.Header().outline = 1;
  spec.Header().font.lfItalic = 1;
  ASSERT_EQ(Rasterize(spec, 200, 60), S_OK);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].right - boxes[0].left, 30 + 2);
  EXPECT_EQ(boxes[1].right - boxes[1].left, 30 + 12);
}

TEST_F(RasterizeTitleTest, SpacesAdvanceButAreNotDrawnOrBoxedUnlessItalic) {
  struct Row {
    BYTE italic;
    std::size_t boxes;
    INT32 secondTop;
  };
  for (const Row row : {Row{0, 1, 20}, Row{1, 4, 40}}) {
    Reset();
    TitleSpec spec({u"   ", u"H \u3000", u"H"});
    spec.Header().font.lfItalic = row.italic;
    ASSERT_EQ(Rasterize(spec, 100, 80), S_OK);
    ASSERT_EQ(boxes.size(), row.boxes + 1 + (row.italic ? 2 : 0)) << int{row.italic};
    // The line of spaces adds no height without italic; the last line starts below the others.
    EXPECT_EQ(boxes.back().top, row.secondTop) << int{row.italic};
  }
}

TEST_F(RasterizeTitleTest, LastCodeUnitIsALineEndEvenWhenItIsAnUndrawnSpace) {
  TitleSpec spec({u"HH "});
  ASSERT_EQ(Rasterize(spec), S_OK);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].right - boxes[1].left, 8);
}

TEST_F(RasterizeTitleTest, RightAlignedWithZeroMarginFailsTheFitTestAtTheEdge) {
  TitleSpec spec({u"HH"});
  spec.Header().alignment = text_alignment::kRightAligned;
  ASSERT_EQ(Rasterize(spec, 100, 60), S_OK);
  // The first H ends at 92 and fits; the second would end exactly at 100.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].left, 84);
}

TEST_F(RasterizeTitleTest, CentredLineWiderThanTheSurfaceStartsAtTheMarginAndIsCut) {
  TitleSpec spec({u"HHHHHHHH", u"H"});
  spec.Header().alignment = text_alignment::kCentred;
  spec.Header().marginX = 6;
  ASSERT_EQ(Rasterize(spec, 40, 60), S_OK);
  // 64 wide: (40 - 64) / 2 < 6, so the line starts at 6 and stops before the H that would reach 46.
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].left, 6);
  EXPECT_EQ(boxes[3].left, 30);
  // The centred second line: (40 - 8) / 2.
  EXPECT_EQ(boxes[4].left, 16);
}

TEST_F(RasterizeTitleTest, AlignmentsOtherThanFiveAndSixAreLeft) {
  for (const BYTE alignment : {0, 4, 7}) {
    Reset();
    TitleSpec spec({u"H"});
    spec.Header().alignment = alignment;
    spec.Header().marginX = 12;
    ASSERT_EQ(Rasterize(spec), S_OK);
    EXPECT_EQ(boxes[0].left, 12) << int{alignment};
  }
}

TEST_F(RasterizeTitleTest, ALineThatDoesNotFitBelowAddsNoHeight) {
  TitleSpec spec({u"H", u"H", u"H"});
  ASSERT_EQ(Rasterize(spec, 100, 45), S_OK);
  // Line tops 0 and 20 fit (20 + 20 < 45); 40 + 20 does not.
  EXPECT_EQ(boxes.size(), 2u);
}

// The fit test below: a line whose bottom (top + tmHeight) falls exactly on the surface's bottom edge
// is not drawn; one pixel more of surface and it is.
TEST_F(RasterizeTitleTest, ALineEndingExactlyOnTheBottomEdgeDoesNotFit) {
  struct Row {
    UINT height;
    std::size_t boxes;
  };
  for (const Row row : {Row{40, 1}, Row{41, 2}}) {
    Reset();
    TitleSpec spec({u"H", u"H"});  // line tops 0 and 20, 20 high
    ASSERT_EQ(Rasterize(spec, 100, row.height), S_OK);
    EXPECT_EQ(boxes.size(), row.boxes) << row.height;
    EXPECT_EQ(WrittenPixels(), static_cast<int>(6 * 10 * row.boxes)) << row.height;
  }
}

// The fit test takes pen x + advance as an unsigned value: a right-aligned line pushed so far left
// that its first character would end left of the surface ends there, with nothing drawn; a pen x
// below 0 whose character still ends inside the surface is drawn and boxed where it stands.
TEST_F(RasterizeTitleTest, APenLeftOfTheSurfaceEndsTheLineUnlessTheCharacterEndsInside) {
  struct Row {
    INT32 marginX;  // pen x = 100 - 16 - marginX
    std::size_t boxes;
    INT32 firstLeft;
    int pixels;
  };
  // -16 + 8 and -36 + 8 lie left of the surface; -4 + 8 lies inside (H's ink then shows from x 0).
  for (const Row row : {Row{100, 0, 0, 0}, Row{120, 0, 0, 0}, Row{88, 2, -4, 3 * 10 + 6 * 10}}) {
    Reset();
    TitleSpec spec({u"HH"});
    spec.Header().alignment = text_alignment::kRightAligned;
    spec.Header().marginX = row.marginX;
    ASSERT_EQ(Rasterize(spec), S_OK);
    ASSERT_EQ(boxes.size(), row.boxes) << row.marginX;
    if (row.boxes > 0) {
      EXPECT_EQ(boxes[0].left, row.firstLeft) << row.marginX;
    }
    EXPECT_EQ(WrittenPixels(), row.pixels) << row.marginX;
  }
}

TEST_F(RasterizeTitleTest, EmptyLineTakesOneFontHeightAndNoLinesClearTheSurface) {
  TitleSpec spec({u"", u"H"});
  ASSERT_EQ(Rasterize(spec), S_OK);
  EXPECT_EQ(boxes[0].top, 20);
  TitleSpec none;
  boxes.clear();
  ASSERT_EQ(Rasterize(none, 16, 8), S_OK);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(WrittenPixels(), 0);
  EXPECT_TRUE(Block(0, 0, 16, 8, 0u));
}

TEST_F(RasterizeTitleTest, NothingLandsInThePitchPaddingOrOutsideTheSurface) {
  Gdi().glyphs['H'] = SolidGlyph(8, 6, 30, -5, 30, 16);  // reaches left of and above the surface
  TitleSpec spec({u"HHHHHHHHHHHHHHHH"});
  spec.Header().outline = 1;
  spec.Header().shadow = 1;
  spec.Header().alignment = text_alignment::kRightAligned;
  spec.Header().marginX = -30;  // pushes the line past the right edge
  ASSERT_EQ(Rasterize(spec, 40, 24), S_OK);
  const auto& bytes = Surface()->Bytes();
  for (UINT y = 0; y < 24; ++y)
    for (INT b = 40 * 4; b < Surface()->Pitch(); ++b)
      ASSERT_EQ(bytes[y * Surface()->Pitch() + b], 0) << "padding of row " << y;  // cleared, never written
}

TEST_F(RasterizeTitleTest, BoxesNullDrawsTheSamePixels) {
  TitleSpec spec({u"Hi", u"iH"});
  spec.Header().outline = 1;
  spec.Header().shadow = 1;
  ASSERT_EQ(Rasterize(spec), S_OK);
  const std::vector<unsigned char> withBoxes = Surface()->Bytes();
  TestSurface* second = MakeSurface(100, 60);
  ASSERT_EQ(RasterizeTitle(nullptr, spec.Get(), second, 100, 60, 2.0f), S_OK);
  EXPECT_EQ(second->Bytes(), withBoxes);
}

TEST_F(RasterizeTitleTest, DiscardLockFailureRetriesWithoutFlags) {
  device->faults.failDiscardSurfaceLocks = true;
  TitleSpec spec({u"H"});
  ASSERT_EQ(Rasterize(spec), S_OK);
  EXPECT_EQ(Surface()->lockFlags, (std::vector<DWORD>{D3DLOCK_DISCARD, 0}));
  EXPECT_NE(WrittenPixels(), 0);
}

TEST_F(RasterizeTitleTest, UnlockableSurfaceIsLeftAloneButTheTextIsStillBoxed) {
  device->faults.failAllSurfaceLocks = true;
  TitleSpec spec({u"Hi"});
  ASSERT_EQ(Rasterize(spec), S_OK);
  EXPECT_EQ(boxes.size(), 2u);
  for (unsigned char byte : Surface()->Bytes()) ASSERT_EQ(byte, 0xCD);
}

TEST_F(RasterizeTitleTest, GlyphsGdiCannotAnswerAreSkippedWithoutAdvanceOrBitmapRead) {
  Gdi().glyphs['i'].fails = true;
  TitleSpec spec({u"HiH"});
  ASSERT_EQ(Rasterize(spec), S_OK);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].left, 8);
  for (UINT character : Gdi().bitmapQueries) EXPECT_NE(character, UINT{'i'});
}

TEST_F(RasterizeTitleTest, BitmapBytesBeyondTheReportedSizeCountAsEmpty) {
  Gdi().glyphs['H'].reportedSize = 8 * 3;  // three rows of the stride of 8
  TitleSpec spec({u"H"});
  ASSERT_EQ(Rasterize(spec), S_OK);
  EXPECT_EQ(WrittenPixels(), 6 * 3);
}

TEST_F(RasterizeTitleTest, OverlappingGlyphsReplaceEarlierPixels) {
  Gdi().glyphs['a'] = SolidGlyph(2, 4, 4, 0, 4, 16);
  Gdi().glyphs['b'] = SolidGlyph(2, 4, 4, 0, 4, 8);
  TitleSpec spec({u"ab"});
  spec.Header().textColor = 0x00000011;
  ASSERT_EQ(Rasterize(spec), S_OK);
  EXPECT_EQ(Surface()->Pixel(1, 12), 0xFF110000u);
  EXPECT_EQ(Surface()->Pixel(2, 12), 0x7F110000u);  // the second glyph's level 8 over the first
}

// The surface (its bytes 0xCD before) is cleared once, before any glyph lands: a glyph that reaches
// down through the next lines keeps its pixels, a later line's glyph replaces them only where it
// writes, and every other byte ends 0, the rows below the text and the row padding included.
TEST_F(RasterizeTitleTest, EveryByteIsClearedOnceBeforeTheGlyphsLand) {
  Gdi().glyphs['T'] = SolidGlyph(8, 6, 50, 1, 10, 16);  // rows 6 to 55 from the first line's top
  Gdi().glyphs['U'] = SolidGlyph(8, 3, 10, 1, 30, 8);   // from the second line (top 20): rows 6 to 15
  TitleSpec spec({u"T", u"U"});
  spec.Header().textColor = 0x00000011;
  ASSERT_EQ(Rasterize(spec, 40, 90), S_OK);
  for (UINT y = 0; y < 90; ++y)
    for (UINT x = 0; x < 40; ++x) {
      std::uint32_t expected = 0;
      if (x >= 1 && x < 7 && y >= 6 && y < 56) expected = 0xFF110000u;
      if (x >= 1 && x < 4 && y >= 6 && y < 16) expected = 0x7F110000u;
      ASSERT_EQ(Surface()->Pixel(x, y), expected) << x << "," << y;
    }
  const auto& bytes = Surface()->Bytes();
  for (UINT y = 0; y < 90; ++y)
    for (INT b = 40 * 4; b < Surface()->Pitch(); ++b) ASSERT_EQ(bytes[y * Surface()->Pitch() + b], 0) << "row " << y;
}

TEST_F(RasterizeTitleTest, FailuresBeforeDrawingLeaveTheSurfaceUnlocked) {
  TitleSpec spec({u"H"});
  TestSurface* target = MakeSurface(10, 10);
  EXPECT_EQ(RasterizeTitle(&boxes, nullptr, target, 10, 10, 2.0f), E_FAIL);
  EXPECT_EQ(RasterizeTitle(&boxes, spec.Get(), nullptr, 10, 10, 2.0f), E_FAIL);
  Gdi().refuseSelection = true;
  EXPECT_EQ(RasterizeTitle(&boxes, spec.Get(), target, 10, 10, 2.0f), E_FAIL);
  EXPECT_TRUE(target->lockFlags.empty());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
