// Nothing lost silently: each way a title loses text or its font (wider than the frame, a
// title_size that cuts characters or lines, a font that is not installed, characters no font has)
// is a warning on standard error, counted in the summary, and bad input under --strict. Titles
// beyond the largest surface are refused with the limit and the line count; a title without text
// draws nothing and says so. The titles of a track warn alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/font_matching.h"
#include "tests/support/render_tool_run.h"
#include "tools/title/files/png_io.h"
#include "tools/title/font_check.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

struct WarningCase {
  const char* name;
  std::string text;  // the title file's "text" object
  const char* warning;
};

class RenderToolWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(RenderToolWarnings, AreCountedAndBadInputUnderStrict) {
  const WarningCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "title.json",
                                   R"({"text": )" + c.text + R"(, "frame": {"size": [320, 180], "rate": 10},
                                   "effect": {"name": "fade", "duration": 0.5}})");
  const auto out = folder.Path() / "out.png";
  const auto strict = RunRenderTool({title.string(), "-o", out.string(), "--strict"});
  EXPECT_EQ(strict.status, vesparo::render::kExitBadInput) << strict.errors;
  EXPECT_NE(strict.errors.find("vesparo-render: warning: "), std::string::npos) << strict.errors;
  EXPECT_NE(strict.errors.find(c.warning), std::string::npos) << strict.errors;
  EXPECT_FALSE(std::filesystem::exists(out));

  const auto plain = RunRenderTool({title.string(), "-o", out.string()});
  EXPECT_EQ(plain.status, 0) << plain.errors;
  EXPECT_NE(plain.errors.find(c.warning), std::string::npos) << plain.errors;
  EXPECT_NE(plain.errors.find(", 1 warning\n"), std::string::npos) << plain.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Titles, RenderToolWarnings,
    ::testing::Values(
        WarningCase{"WiderThanTheFrame", R"({"lines": ["A headline far wider than the frame"], "size": 40})",
                    "pixels wide, wider than the 320 x 180 frame"},
        WarningCase{"TitleSizeCutsCharacters", R"({"lines": ["Characters"], "size": 20, "title_size": [60, 40]})",
                    "title_size [60, 40] cuts characters or lines"},
        WarningCase{"TitleSizeCutsLines", R"({"lines": ["One", "Two", "Three"], "size": 20, "title_size": [200, 30]})",
                    "title_size [200, 30] cuts characters or lines"},
        WarningCase{"FontNotInstalled", R"({"lines": ["Hello"], "size": 20, "font": "No Such Family"})",
                    "the font \"No Such Family\" is not installed: \""},
        // U+0378 is unassigned; a character beyond U+FFFF is drawn as two UTF-16 halves, which no font has.
        WarningCase{"CharactersWithoutGlyphs", "{\"lines\": [\"a\\u0378b\\u0378 \\ud83d\\ude00\"], \"size\": 20}",
                    "2 characters have no glyph in any installed font: U+0378 U+1F600\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// In a track: a title's warning comes when the title is prepared on its first frame, so that under
// --strict the series drawn so far is not kept; a font missing from several titles is one warning.
TEST(RenderToolTrackWarnings, AreCountedOnceAndBadInputUnderStrict) {
  vesparo::test_support::TempFolder folder;
  const auto track = WriteTextFile(folder.Path() / "track.json", R"({"frame": {"size": [320, 180], "rate": 10},
      "titles": [{"at": 0, "text": {"lines": ["Hello"], "size": 20}, "effect": {"name": "fade", "duration": 0.5}},
                 {"at": 0.5, "text": {"lines": ["A headline far wider than the frame"], "size": 40},
                  "effect": {"name": "fade", "duration": 0.5}}]})");
  std::filesystem::create_directory(folder.Path() / "frames");
  const std::string series = (folder.Path() / "frames" / "%02d.png").string();
  const auto strict = RunRenderTool({track.string(), "-o", series, "--strict"});
  EXPECT_EQ(strict.status, vesparo::render::kExitBadInput) << strict.errors;
  EXPECT_NE(strict.errors.find("pixels wide, wider than the 320 x 180 frame"), std::string::npos) << strict.errors;
  EXPECT_NE(strict.errors.find("--strict: 1 warning, nothing written"), std::string::npos) << strict.errors;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "frames" / "00.png"));

  const auto plain = RunRenderTool({track.string(), "-o", series});
  EXPECT_EQ(plain.status, 0) << plain.errors;
  EXPECT_NE(plain.errors.find(": 10 frames of 320 x 180 at 10 fps in "), std::string::npos) << plain.errors;
  EXPECT_NE(plain.errors.find(", 1 warning\n"), std::string::npos) << plain.errors;

  const auto fonts = WriteTextFile(folder.Path() / "fonts.json", R"({"frame": {"size": [320, 180], "rate": 10},
      "titles": [{"at": 0, "text": {"lines": ["One"], "size": 20, "font": "No Such Family"}},
                 {"at": 1, "text": {"lines": ["Two"], "size": 20, "font": "No Such Family"}}]})");
  const auto out = folder.Path() / "out.png";
  const auto strictFonts = RunRenderTool({fonts.string(), "-o", out.string(), "--strict"});
  EXPECT_EQ(strictFonts.status, vesparo::render::kExitBadInput) << strictFonts.errors;
  EXPECT_FALSE(std::filesystem::exists(out));
  const auto plainFonts = RunRenderTool({fonts.string(), "-o", out.string()});
  EXPECT_EQ(plainFonts.status, 0) << plainFonts.errors;
  const std::string missing = "the font \"No Such Family\" is not installed";
  const std::size_t first = plainFonts.errors.find(missing);
  EXPECT_NE(first, std::string::npos) << plainFonts.errors;
  EXPECT_EQ(plainFonts.errors.find(missing, first + 1), std::string::npos) << plainFonts.errors;
  EXPECT_NE(plainFonts.errors.find(", 1 warning\n"), std::string::npos) << plainFonts.errors;
}

// The font check answers as the GDI stand-in draws: a character the matched face lacks is drawn from
// a scalable fallback face only, so one that only a bitmap font has is a missing glyph and a warning
// (a check that merged every installed font's characters said nothing). The fixture's fonts are the
// folder of DejaVu Sans and a bitmap font whose one glyph is the unassigned U+0378.
class FontCheckWithABitmapFont : public ::testing::Test {
 protected:
  void SetUp() override {
    const vesparo::platform::FontConfiguration system;
    const vesparo::platform::MatchedFace dejaVu = vesparo::platform::MatchFace(system, "DejaVu Sans", 400, false);
    ASSERT_FALSE(dejaVu.file.empty()) << "is fonts-dejavu-core installed?";
    std::filesystem::create_directory(m_folder.Path() / "fonts");
    WriteTextFile(m_folder.Path() / "fonts" / "ink.bdf", R"(STARTFONT 2.1
FONT -test-Ink Bitmap-medium-r-normal--8-80-75-75-c-80-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 8 0 0
STARTPROPERTIES 5
FAMILY_NAME "Ink Bitmap"
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
FONT_ASCENT 8
FONT_DESCENT 0
ENDPROPERTIES
CHARS 1
STARTCHAR uni0378
ENCODING 888
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 0
BITMAP
FF
FF
FF
FF
FF
FF
FF
FF
ENDCHAR
ENDFONT
)");
    const auto configuration = WriteTextFile(
        m_folder.Path() / "fonts.conf",
        "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + (m_folder.Path() / "fonts").string() + "</dir>\n  <dir>" +
            std::filesystem::path(dejaVu.file).parent_path().string() + "</dir>\n  <cachedir>" +
            (m_folder.Path() / "cache").string() + "</cachedir>\n</fontconfig>\n");
    // Only the check is made under the fixture's configuration; the process's own stays as it was.
    const char* previous = std::getenv("FONTCONFIG_FILE");
    const std::optional<std::string> kept = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("FONTCONFIG_FILE", configuration.c_str(), 1);
    m_check.emplace();
    if (kept)
      setenv("FONTCONFIG_FILE", kept->c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
  }

  std::vector<std::string> Check(const std::u16string& line) {
    vesparo::render::TitleText text;
    text.lines = {line};
    vesparo::render::Warnings warnings;
    warnings.Silence();
    m_check->Check(text, &warnings);
    return warnings.Texts();
  }

  vesparo::test_support::TempFolder m_folder;
  std::optional<vesparo::render::FontCheck> m_check;
};

TEST_F(FontCheckWithABitmapFont, WarnsOfACharacterOnlyTheBitmapFontHas) {
  EXPECT_EQ(Check(u"ab"), std::vector<std::string>{});
  EXPECT_EQ(Check(u"a\u0378b"),
            std::vector<std::string>{"1 character has no glyph in any installed font: U+0378"});
}

TEST(RenderToolLimits, RefusesATitleBeyondTheLargestWithTheLimitAndTheLineCount) {
  vesparo::test_support::TempFolder folder;
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += std::string(i == 0 ? "" : ", ") + "\"Line " + std::to_string(i) + "\"";
  const auto title = WriteTextFile(folder.Path() / "roll.json", R"({"text": {"lines": [)" + lines + R"(], "size": 40},
                                   "effect": {"name": "roll-up", "duration": 1}, "frame": {"size": [320, 180]}})");
  const auto run = RunRenderTool({title.string(), "-o", (folder.Path() / "out.png").string()});
  EXPECT_EQ(run.status, vesparo::render::kExitBadInput) << run.errors;
  EXPECT_NE(run.errors.find("1000 lines at size 40"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("largest title of 8192 x 8192 pixels"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("MeasureTitle"), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.png"));
}

TEST(RenderToolLimits, ATitleWithoutTextDrawsTheBackgroundAndSaysSo) {
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "empty.json", R"({"text": {"lines": ["", "   "]},
      "frame": {"size": [64, 36]}, "background": "#336699", "plate": {"envelope": "constant", "alpha": 255}})");
  const auto out = folder.Path() / "out.png";
  const auto run = RunRenderTool({title.string(), "-o", out.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("warning: the title has no text to draw"), std::string::npos) << run.errors;
  vesparo::render::RgbaImage image;
  std::string error;
  ASSERT_TRUE(vesparo::render::ReadPng(out, &image, &error)) << error;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4)
    ASSERT_EQ((std::array<int, 4>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]}),
              (std::array<int, 4>{0x33, 0x66, 0x99, 255}))
        << "pixel " << i / 4;
}

}  // namespace
