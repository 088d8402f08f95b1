// "auto" title sizes hold all the ink: glyphs that reach beyond their advances (a j's hook at the
// left, an italic f at the right), the serifs of a large Å at its feet, or past the outline and
// shadow are drawn whole. The same text with a margin wide enough for any overhang, placed at the
// same spot, shows every ink pixel that the auto size must also show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/render_tool_run.h"
#include "tools/title/files/png_io.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

struct InkCase {
  const char* name;
  std::string text;  // the "text" fields beside "margin"
  int margin;        // the margin under test, both ways
  int wideMargin;    // a margin that holds every overhang
};

class AutoTitleSize : public ::testing::TestWithParam<InkCase> {};

vesparo::render::RgbaImage RenderFrame(const std::filesystem::path& folder, const InkCase& c, int margin) {
  const std::string name = "m" + std::to_string(margin);
  // Effect type 0 draws the whole title, opaque; the title is centred, so both margins put the
  // text at the same spot of the frame.
  const auto title = WriteTextFile(folder / (name + ".json"),
                                   R"({"text": {)" + c.text + R"(, "margin": [)" + std::to_string(margin) + ", " +
                                       std::to_string(margin) + R"(]}, "effect": {"type": 0, "duration": 1},
                                   "frame": {"size": [960, 720], "rate": 1}, "background": "#808080"})");
  const auto out = folder / (name + ".png");
  const auto run = RunRenderTool({title.string(), "-o", out.string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.errors;
  vesparo::render::RgbaImage image;
  std::string error;
  EXPECT_TRUE(vesparo::render::ReadPng(out, &image, &error)) << error;
  return image;
}

TEST_P(AutoTitleSize, ShowsEveryInkPixelOfAWideMarginRender) {
  const InkCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const vesparo::render::RgbaImage wide = RenderFrame(folder.Path(), c, c.wideMargin);
  const vesparo::render::RgbaImage tight = RenderFrame(folder.Path(), c, c.margin);
  ASSERT_EQ(wide.pixels.size(), tight.pixels.size());
  // The two placements differ by a level of rounding here and there; a cut pixel is the bare
  // background where the wide render has ink.
  auto deviation = [](const vesparo::render::RgbaImage& image, std::size_t i) {
    int most = 0;
    for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(image.pixels[i + k] - 0x80));
    return most;
  };
  int ink = 0, lost = 0;
  for (std::size_t i = 0; i < wide.pixels.size(); i += 4) {
    if (deviation(wide, i) < 4) continue;
    ++ink;
    if (deviation(tight, i) == 0) ++lost;
  }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(lost, 0) << lost << " of " << ink << " ink pixels are cut";
}

INSTANTIATE_TEST_SUITE_P(
    Titles, AutoTitleSize,
    ::testing::Values(
        InkCase{"ItalicJHookAndFHookAtMarginZero", R"("lines": ["j…f"], "italic": true, "size": 80)", 0, 80},
        InkCase{"ItalicFAtMarginEight", R"("lines": ["staff"], "italic": true, "size": 80)", 8, 80},
        InkCase{"FeetOfALargeSerifA", R"("lines": ["Å"], "font": "DejaVu Serif", "size": 340)", 0, 120},
        InkCase{"DescentsWithOutlineAndShadow",
                R"("lines": ["Top", "gjpqy"], "size": 60, "outline": true, "shadow": true, "align": "right")", 0, 60}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
