// The Linux GDI stand-in with real fonts: sizes as GDI derives them, glyph answers, spaces, fallback
// faces and the missing-glyph shape, refused fonts, checked handles, the cache and several threads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32_gdi.h"

namespace {

struct Answer {
  DWORD size = GDI_ERROR;
  GLYPHMETRICS metrics{};
  std::vector<std::uint8_t> levels;
};

// A font selected into a screen context for one test.
class SelectedFont {
 public:
  explicit SelectedFont(LONG height, const char16_t* face = u"DejaVu Sans", BYTE italic = 0, LONG weight = FW_NORMAL,
                        LONG width = 0) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = weight;
    font.lfItalic = italic;
    for (int i = 0; face[i] != 0 && i < 31; ++i) font.lfFaceName[i] = face[i];
    m_dc = GetDC(nullptr);
    m_font = CreateFontIndirectW(&font);
    m_previous = SelectObject(m_dc, m_font);
  }
  ~SelectedFont() {
    if (m_previous != nullptr) SelectObject(m_dc, m_previous);
    DeleteObject(m_font);
    ReleaseDC(nullptr, m_dc);
  }
  bool Selected() const { return m_previous != nullptr; }
  TEXTMETRICW Metrics() const {
    TEXTMETRICW metrics{};
    EXPECT_TRUE(GetTextMetricsW(m_dc, &metrics));
    return metrics;
  }
  Answer Glyph(UINT character) const {
    MAT2 identity{};
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    Answer answer;
    answer.size = GetGlyphOutlineW(m_dc, character, GGO_GRAY4_BITMAP, &answer.metrics, 0, nullptr, &identity);
    if (answer.size == GDI_ERROR || answer.size == 0) return answer;
    answer.levels.assign(answer.size, 0xEE);
    GLYPHMETRICS again{};
    EXPECT_EQ(GetGlyphOutlineW(m_dc, character, GGO_GRAY4_BITMAP, &again, answer.size, answer.levels.data(), &identity),
              answer.size);
    return answer;
  }
  HDC Dc() const { return m_dc; }

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_previous;
};

TEST(GdiStandIn, LineMetricsFollowTheFontsOwnAscentAndDescent) {
  // DejaVu Sans: 2048 units per em, Windows ascent 1901 and descent 483, as GDI reports them. A cell
  // height gets the nearest whole-pixel em (17: 14.6 gives 15, and a cell of 18), one less when the
  // font's height at that em rounds to more than the cell (39: 33.5 gives 34, at which the font is
  // 39.6 high, so 33); ascent and descent are each rounded once from font units (8: em 7 gives 6 + 2,
  // where rounding to 1/64 first would give 7 + 2; 62: em 53 gives 49 + 12).
  struct Row {
    LONG lfHeight, tmHeight, tmAscent;
  };
  for (const Row row : {Row{16, 16, 13}, Row{33, 33, 26}, Row{40, 40, 32}, Row{80, 80, 64}, Row{-40, 46, 37},
                        Row{-80, 93, 74}, Row{0, 16, 13}, Row{8, 8, 6}, Row{17, 18, 14}, Row{24, 24, 19},
                        Row{62, 61, 49}, Row{39, 39, 31}, Row{46, 45, 36}}) {
    const SelectedFont font(row.lfHeight);
    ASSERT_TRUE(font.Selected()) << row.lfHeight;
    const TEXTMETRICW metrics = font.Metrics();
    EXPECT_EQ(metrics.tmHeight, row.tmHeight) << row.lfHeight;
    EXPECT_EQ(metrics.tmAscent, row.tmAscent) << row.lfHeight;
  }
}

TEST(GdiStandIn, GlyphBitmapsHoldSeventeenLevelsInRowsPaddedToFourBytes) {
  const SelectedFont font(40);
  for (const UINT character : {UINT{'A'}, UINT{'g'}, UINT{'W'}, UINT{'j'}, UINT{0x03A9}}) {
    const Answer glyph = font.Glyph(character);
    ASSERT_NE(glyph.size, GDI_ERROR) << character;
    const UINT stride = (glyph.metrics.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(glyph.size, stride * glyph.metrics.gmBlackBoxY) << character;
    int full = 0;
    for (UINT row = 0; row < glyph.metrics.gmBlackBoxY; ++row)
      for (UINT k = 0; k < stride; ++k) {
        const std::uint8_t level = glyph.levels[row * stride + k];
        ASSERT_LE(level, 16) << character;
        if (k >= glyph.metrics.gmBlackBoxX) {
          ASSERT_EQ(level, 0) << "row padding of " << character;
        }
        full += level == 16 ? 1 : 0;
      }
    EXPECT_GT(full, 0) << character;
  }
  EXPECT_EQ(font.Glyph('j').metrics.gmptGlyphOrigin.x, -1);  // a negative left bearing
}

TEST(GdiStandIn, ASpaceAnswersAOneByOneBoxAndNoBitmap) {
  const SelectedFont font(40);
  const Answer space = font.Glyph(' ');
  EXPECT_EQ(space.size, 0u);
  EXPECT_EQ(space.metrics.gmBlackBoxX, 1u);
  EXPECT_EQ(space.metrics.gmBlackBoxY, 1u);
  EXPECT_EQ(space.metrics.gmCellIncX, 11);
  std::uint8_t buffer[4];
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  GLYPHMETRICS metrics{};
  EXPECT_EQ(GetGlyphOutlineW(font.Dc(), ' ', GGO_GRAY4_BITMAP, &metrics, 4, buffer, &identity), GDI_ERROR);
}

TEST(GdiStandIn, QueriesOutsideTheSupportedFormAreErrors) {
  const SelectedFont font(40);
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  MAT2 scaled = identity;
  scaled.eM11.value = 2;
  GLYPHMETRICS metrics{};
  EXPECT_EQ(GetGlyphOutlineW(font.Dc(), 'A', GGO_BITMAP, &metrics, 0, nullptr, &identity), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(font.Dc(), 'A', GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &scaled), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(font.Dc(), 'A', GGO_GRAY4_BITMAP, &metrics, 0, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineW(font.Dc(), 'A', GGO_GRAY4_BITMAP, nullptr, 0, nullptr, &identity), GDI_ERROR);
  const DWORD size = GetGlyphOutlineW(font.Dc(), 'A', GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &identity);
  std::vector<std::uint8_t> small(size - 1);
  EXPECT_EQ(GetGlyphOutlineW(font.Dc(), 'A', GGO_GRAY4_BITMAP, &metrics, size - 1, small.data(), &identity), GDI_ERROR);
}

TEST(GdiStandIn, MissingFamiliesAreSubstitutedAndStylesHonoured) {
  const SelectedFont substituted(40, u"No Such Family Anywhere");
  ASSERT_TRUE(substituted.Selected());
  EXPECT_GT(substituted.Metrics().tmHeight, 0);
  EXPECT_GT(substituted.Glyph('A').size, 0u);
  // Bold and italic faces differ from the regular one.
  const SelectedFont regular(40), bold(40, u"DejaVu Sans", 0, FW_BOLD), italic(40, u"DejaVu Sans", 1);
  EXPECT_GT(bold.Glyph('l').metrics.gmBlackBoxX, regular.Glyph('l').metrics.gmBlackBoxX);
  EXPECT_NE(italic.Glyph('l').levels, regular.Glyph('l').levels);
}

TEST(GdiStandIn, AnAverageWidthStretchesTheGlyphsOfTheSameEm) {
  const SelectedFont plain(40);
  const LONG average = plain.Metrics().tmAveCharWidth;
  ASSERT_GT(average, 0);
  const SelectedFont same(40, u"DejaVu Sans", 0, FW_NORMAL, average),
      twice(40, u"DejaVu Sans", 0, FW_NORMAL, 2 * average);
  EXPECT_EQ(same.Glyph('W').levels, plain.Glyph('W').levels);
  EXPECT_EQ(twice.Metrics().tmHeight, plain.Metrics().tmHeight);
  const Answer wide = twice.Glyph('W'), narrow = plain.Glyph('W');
  EXPECT_NEAR(wide.metrics.gmCellIncX, 2 * narrow.metrics.gmCellIncX, 1);
  EXPECT_NEAR(wide.metrics.gmBlackBoxX, 2 * narrow.metrics.gmBlackBoxX, 2);
  EXPECT_EQ(wide.metrics.gmBlackBoxY, narrow.metrics.gmBlackBoxY);
}

TEST(GdiStandIn, StylesAFaceLacksAreSynthesisedWithoutCuttingInk) {
  // DejaVu Math TeX Gyre has a regular face only.
  const char16_t* face = u"DejaVu Math TeX Gyre";
  const SelectedFont regular(-40, face), bold(-40, face, 0, FW_BOLD), italic(-40, face, 1);
  ASSERT_TRUE(regular.Selected() && bold.Selected() && italic.Selected());
  const Answer plain = regular.Glyph('H'), heavy = bold.Glyph('H'), slanted = italic.Glyph('H');
  EXPECT_EQ(heavy.metrics.gmCellIncX, plain.metrics.gmCellIncX + 1);
  EXPECT_GT(heavy.metrics.gmBlackBoxX, plain.metrics.gmBlackBoxX);
  EXPECT_EQ(slanted.metrics.gmCellIncX, plain.metrics.gmCellIncX);
  // A quarter slant of a glyph about 28 pixels high widens its box by about 7.
  EXPECT_GE(slanted.metrics.gmBlackBoxX, plain.metrics.gmBlackBoxX + 6);
  // A slant keeps the glyph's area: nothing was cut off at the box.
  auto ink = [](const Answer& glyph) {
    long sum = 0;
    for (std::uint8_t level : glyph.levels) sum += level;
    return sum;
  };
  EXPECT_NEAR(static_cast<double>(ink(slanted)), static_cast<double>(ink(plain)),
              0.03 * static_cast<double>(ink(plain)));
}

TEST(GdiStandIn, CharactersTheFontLacksComeFromAFallbackFaceElseTheMissingGlyph) {
  // Liberation Sans has no U+2200; DejaVu Sans has it.
  const SelectedFont font(40, u"Liberation Sans");
  ASSERT_TRUE(font.Selected());
  const Answer forAll = font.Glyph(0x2200);
  const Answer missing = font.Glyph(0xD800);  // a lone surrogate has a glyph nowhere
  ASSERT_GT(forAll.size, 0u);
  ASSERT_GT(missing.size, 0u);
  EXPECT_NE(forAll.levels, missing.levels);
  EXPECT_GT(forAll.metrics.gmBlackBoxX, 10u);
}

TEST(GdiStandIn, AbsurdHeightsAndUnknownHandlesCannotBeSelected) {
  for (const LONG height : {LONG{100000}, LONG{-100000}, INT32_MIN, INT32_MAX}) {
    const SelectedFont font(height);
    EXPECT_FALSE(font.Selected()) << height;
  }
  HDC dc = GetDC(nullptr);
  int notAnObject = 0;
  EXPECT_EQ(SelectObject(dc, &notAnObject), nullptr);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_FALSE(DeleteObject(&notAnObject));
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
  TEXTMETRICW metrics{};
  EXPECT_FALSE(GetTextMetricsW(dc, &metrics));
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST(GdiStandIn, CachedAndFreshlyRenderedGlyphsAreTheSame) {
  const SelectedFont font(33);
  const Answer first = font.Glyph('Q');
  const Answer cached = font.Glyph('Q');
  vesparo::platform::FlushGlyphCache();
  const Answer fresh = font.Glyph('Q');
  EXPECT_EQ(first.levels, cached.levels);
  EXPECT_EQ(first.levels, fresh.levels);
  EXPECT_EQ(first.metrics.gmCellIncX, fresh.metrics.gmCellIncX);
}

// A request for the metrics alone is answered without drawing the glyph: the same metrics and size
// (or the same error) as a request that asks for the bitmap first, from small heights to ones whose
// bitmaps are too large to draw.
TEST(GdiStandIn, MetricsAloneAnswerAsTheBitmapRequestDoes) {
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  std::vector<std::uint8_t> buffer(17u << 20);
  for (const LONG height : {LONG{-7}, LONG{33}, LONG{-480}, LONG{2500}, LONG{-9000}, LONG{16000}}) {
    const SelectedFont font(height);
    ASSERT_TRUE(font.Selected()) << height;
    for (const UINT character : {UINT{'Q'}, UINT{'g'}, UINT{' '}, UINT{0x4E2D}}) {
      vesparo::platform::FlushGlyphCache();
      GLYPHMETRICS alone{};
      const DWORD size = GetGlyphOutlineW(font.Dc(), character, GGO_GRAY4_BITMAP, &alone, 0, nullptr, &identity);
      vesparo::platform::FlushGlyphCache();
      GLYPHMETRICS drawn{};
      const DWORD bitmap = GetGlyphOutlineW(font.Dc(), character, GGO_GRAY4_BITMAP, &drawn,
                                            static_cast<DWORD>(buffer.size()), buffer.data(), &identity);
      const std::string what = std::to_string(height) + " px, U+" + std::to_string(character);
      if (bitmap == GDI_ERROR) {
        // An empty glyph has no bitmap to give; any other error is the metrics' error too.
        EXPECT_TRUE(size == 0 || size == GDI_ERROR) << what;
        continue;
      }
      EXPECT_EQ(size, bitmap) << what;
      EXPECT_EQ(std::memcmp(&alone, &drawn, sizeof alone), 0) << what;
    }
  }
}

TEST(GdiStandIn, ManySizesAndNamesDoNotChangeTheAnswers) {
  const Answer before = SelectedFont(40).Glyph('g');
  for (LONG height = 8; height < 400; ++height) EXPECT_TRUE(SelectedFont(height).Selected()) << height;
  for (int i = 0; i < 300; ++i) {
    const std::u16string name = u"Family " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
    EXPECT_TRUE(SelectedFont(40, name.c_str()).Selected()) << i;
  }
  const Answer after = SelectedFont(40).Glyph('g');
  EXPECT_EQ(after.levels, before.levels);
  EXPECT_EQ(after.metrics.gmCellIncX, before.metrics.gmCellIncX);
}

TEST(GdiStandIn, SeveralThreadsGetTheSameAnswersAtOnce) {
  const std::u16string text = u"The quick brown fox jumps over the lazy dog";
  auto answers = [&text](LONG height) {
    std::vector<std::uint8_t> all;
    const SelectedFont font(height);
    for (char16_t c : text) {
      const Answer glyph = font.Glyph(c);
      all.insert(all.end(), glyph.levels.begin(), glyph.levels.end());
      all.push_back(static_cast<std::uint8_t>(glyph.metrics.gmCellIncX));
    }
    return all;
  };
  const std::vector<std::uint8_t> expected = answers(37);
  std::vector<std::vector<std::uint8_t>> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results)
    threads.emplace_back([&result, &answers] {
      for (int round = 0; round < 5; ++round) result = answers(37);
    });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
