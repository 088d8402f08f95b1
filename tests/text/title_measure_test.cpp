// MeasureTitle against a scripted font with exact metrics.
#include <gtest/gtest.h>

#include "tests/doubles/scripted_gdi.h"
#include "tests/support/title_spec.h"
#include "text/title_measure.h"

namespace {

using vesparo::test_doubles::Gdi;
using vesparo::test_doubles::ResetScriptedGdi;
using vesparo::test_doubles::ScriptedGlyph;
using vesparo::test_doubles::SolidGlyph;
using vesparo::test_support::TitleSpec;

// Every test starts from a reset scripted font with known advances, and TearDown then requires the
// live contexts, live fonts and selected fonts to be back at zero, so each case also checks that
// MeasureTitle releases what it took, on failure as well as on success.
class MeasureTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptedGdi();
    Gdi().tmHeight = 40;
    // Advances of 20 and 22 differ from the ink widths 18 and 19, so a measure that summed ink
    // instead of advances would give (10 + 37) / 2 = 23, not the 26 expected below.
    Gdi().glyphs['A'] = SolidGlyph(20, 18, 30, 1, 30, 16);
    Gdi().glyphs['B'] = SolidGlyph(22, 19, 30, 1, 30, 16);
    Gdi().glyphs[' '] = ScriptedGlyph{};
    Gdi().glyphs[' '].metrics.gmCellIncX = 11;
  }
  void TearDown() override {
    EXPECT_EQ(Gdi().liveContexts, 0);
    EXPECT_EQ(Gdi().liveFonts, 0);
    EXPECT_EQ(Gdi().selectedFonts, 0);
  }
  // The empty second line adds a line height of 40 but no width. The font height of 40 is above
  // 32, so an outline adds 2 to both margins.
  static TitleSpec TwoLines(bool outline) {
    TitleSpec spec({u"AB", u""});
    spec.Header().marginX = 10;
    spec.Header().marginY = 6;
    spec.Header().outline = outline ? 1 : 0;
    spec.Header().font.lfHeight = 40;
    return spec;
  }
};

TEST_F(MeasureTitleTest, MarginsAdvancesAndLineHeightsHalved) {
  struct Row {
    const char* name;
    bool outline;
    INT32 width, height;
  };
  // With the outline both margins grow by 2: 12 + 42 = 54 wide, 8 + 40 + 40 = 88 high.
  for (const Row& row : {Row{"no outline", false, 26, 43}, Row{"outline", true, 27, 44}}) {
    // Without the outline the sums are 10 + 20 + 22 = 52 wide and 6 + 40 + 40 = 86 high, halved to
    // 26 and 43.
    const TitleSpec spec = TwoLines(row.outline);
    // No expected size is -1, so an output left unwritten fails the comparison.
    INT32 width = -1, height = -1;
    EXPECT_EQ(MeasureTitle(spec.Get(), &width, &height), S_OK) << row.name;
    EXPECT_EQ(width, row.width) << row.name;
    EXPECT_EQ(height, row.height) << row.name;
  }
}

TEST_F(MeasureTitleTest, TheFontIsTheRecordsOwnUnscaled) {
  TitleSpec spec = TwoLines(false);
  spec.Header().font.lfHeight = 33;
  spec.Header().font.lfItalic = 1;
  INT32 width = 0, height = 0;
  ASSERT_EQ(MeasureTitle(spec.Get(), &width, &height), S_OK);
  ASSERT_EQ(Gdi().createdFonts.size(), 1u);
  EXPECT_EQ(Gdi().createdFonts[0].lfHeight, 33);
  EXPECT_EQ(Gdi().createdFonts[0].lfItalic, 1);
  // The bytes are compared whole, so a change to any other field or to the face name fails here
  // too.
  EXPECT_EQ(std::memcmp(&Gdi().createdFonts[0], &spec.Get()->font, sizeof(LOGFONTW)), 0);
}

TEST_F(MeasureTitleTest, OutlineExtraFollowsTheUnscaledHeight) {
  // 33 gives 2, 32 and any negative height give 1.
  for (const LONG lfHeight : {33, 32, -40}) {
    // The margins stay 0, leaving only the advance and the outline's extra: 22 / 2 = 11 at height
    // 33, and 21 / 2 truncated to 10 at 32 and -40.
    TitleSpec spec({u"A"});
    spec.Header().outline = 1;
    spec.Header().font.lfHeight = lfHeight;
    INT32 width = 0;
    ASSERT_EQ(MeasureTitle(spec.Get(), &width, nullptr), S_OK);
    EXPECT_EQ(width, (20 + (lfHeight > 32 ? 2 : 1)) / 2) << lfHeight;
  }
}

TEST_F(MeasureTitleTest, NoLinesMeasureNothingWhateverTheMargins) {
  // A spec without lines must give 0 x 0; counting the margins alone would give 250 x 150.
  TitleSpec spec;
  spec.Header().marginX = 500;
  spec.Header().marginY = 300;
  INT32 width = -1, height = -1;
  EXPECT_EQ(MeasureTitle(spec.Get(), &width, &height), S_OK);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// Unlike RasterizeTitle, where a line of spaces without italic adds no height, measuring counts it
// in full: 40 / 2 = 20.
TEST_F(MeasureTitleTest, SpacesAreMeasuredAsAFullLineAndOddSumsTruncate) {
  TitleSpec spec({u"   "});
  spec.Header().marginX = 268;  // 268 + 3 x 11 = 301
  INT32 width = 0, height = 0;
  ASSERT_EQ(MeasureTitle(spec.Get(), &width, &height), S_OK);
  EXPECT_EQ(width, 150);
  EXPECT_EQ(height, 20);
}

TEST_F(MeasureTitleTest, NullOutputsAreNotWrittenButTheTextIsMeasured) {
  const TitleSpec spec = TwoLines(false);
  EXPECT_EQ(MeasureTitle(spec.Get(), nullptr, nullptr), S_OK);
  // With no outputs to inspect, the recorded queries are the evidence that measuring ran, and that
  // it asked for metrics without reading a bitmap.
  EXPECT_EQ(Gdi().metricsQueries.size(), 3u);  // A, B and the empty line's space
  EXPECT_TRUE(Gdi().bitmapQueries.empty());
}

TEST_F(MeasureTitleTest, NullSpecFailsBeforeAnyGdiCall) {
  INT32 width = 7, height = 7;
  EXPECT_EQ(MeasureTitle(nullptr, &width, &height), E_FAIL);
  EXPECT_TRUE(Gdi().calls.empty());
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 7);
}

TEST_F(MeasureTitleTest, AFontThatCannotBeSelectedFailsAndReleasesEverything) {
  struct Row {
    const char* name;
    bool refuse, failCreation;
    LONG lfHeight;
  };
  const Row rows[] = {{"refused", true, false, 40}, {"not created", false, true, 40}};
  for (const Row& row : rows) {
    // Each row needs a fresh reset, or the previous row's fault flags and counters would carry
    // over. TearDown sees just the last row's state, so the release counts are checked inside the
    // loop.
    SetUp();
    Gdi().refuseSelection = row.refuse;
    Gdi().failCreation = row.failCreation;
    TitleSpec spec = TwoLines(false);
    spec.Header().font.lfHeight = row.lfHeight;
    INT32 width = 7, height = 7;
    EXPECT_EQ(MeasureTitle(spec.Get(), &width, &height), E_FAIL) << row.name;
    EXPECT_EQ(width, 7) << row.name;
    EXPECT_EQ(Gdi().liveContexts, 0) << row.name;
    EXPECT_EQ(Gdi().liveFonts, 0) << row.name;
  }
}

// Whether a font of any height can be selected is GDI's answer: the record's height reaches it as
// it is, with no limit of the component's own.
TEST_F(MeasureTitleTest, FontsOfAnyHeightAreLeftToGdi) {
  // INT32_MIN has no positive counterpart in 32 bits, so code that negated the height on its way
  // to GDI could not handle it.
  for (const LONG height : {LONG{1 << 20}, LONG{INT32_MIN}, LONG{INT32_MAX}}) {
    SetUp();
    TitleSpec spec = TwoLines(false);
    spec.Header().font.lfHeight = height;
    EXPECT_EQ(MeasureTitle(spec.Get(), nullptr, nullptr), S_OK) << height;
    ASSERT_EQ(Gdi().createdFonts.size(), 1u) << height;
    EXPECT_EQ(Gdi().createdFonts[0].lfHeight, height);
  }
}

// The failed query is not reported as an error: B's 22 drops out of the width, while the line
// still counts its full height.
TEST_F(MeasureTitleTest, AGlyphQueryThatFailsAddsNoAdvance) {
  Gdi().glyphs['B'].fails = true;
  const TitleSpec spec = TwoLines(false);
  INT32 width = 0, height = 0;
  ASSERT_EQ(MeasureTitle(spec.Get(), &width, &height), S_OK);
  EXPECT_EQ(width, (10 + 20) / 2);
  EXPECT_EQ(height, 43);
}

TEST_F(MeasureTitleTest, HugeMarginsWrapInsteadOfOverflowing) {
  TitleSpec spec({u"AB"});
  spec.Header().marginX = INT32_MAX;
  spec.Header().marginY = INT32_MAX;
  spec.Header().outline = 1;
  INT32 width = 0, height = 0;
  // The outline's 2 alone takes a margin of 2147483647 past the INT32 range. Just the status is
  // checked; the wrapped sizes are not pinned.
  EXPECT_EQ(MeasureTitle(spec.Get(), &width, &height), S_OK);
}

}  // namespace
