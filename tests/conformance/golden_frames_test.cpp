// Golden frames: a table of effects and moments drawn at 320 × 180 through the real component, the
// reference manager and the software renderer, compared with the committed PNGs in tests/conformance/golden/
// (named by effect and time in milliseconds, e.g. fade-0500.png). The comparison allows a small
// difference per channel and a smaller one on average, for font engine versions that move an
// anti-aliasing level here and there; a misplaced, mis-sized or mis-blended quad exceeds both.
//
// After a deliberate change, regenerate them and look at the result before committing:
//   VESPARO_UPDATE_GOLDENS=1 build/bin/vesparo_conformance_tests --gtest_filter='*GoldenFrames*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/golden_scenes.h"
#include "tests/support/module_folder.h"
#include "tools/outputs/png_frame.h"
#include "tools/title/component_host.h"
#include "tools/title/files/png_io.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_records.h"
#include "tools/title/title_session.h"

namespace {

using vesparo::test_support::GoldenScene;

// Largest difference allowed in one channel of one pixel, on the 0 to 255 scale. Exactly 8 still
// passes; a single 9 fails the frame however small its mean is.
constexpr int kMaxChannelDifference = 8;
// Averaged over every byte of the frame: 320 × 180 × 4 = 230400 bytes, so the differences may add
// up to 57600. This catches a faint shift across the whole picture that stays within the
// per-channel limit.
constexpr double kMaxMeanDifference = 0.25;

class GoldenFrames : public ::testing::TestWithParam<GoldenScene> {};

// Takes one scene the whole way: title text parsed, component loaded, title prepared, one frame
// rendered, then written or compared. A Result converts to true on success but a Status converts
// to true on failure, hence the mix of ASSERT_TRUE and ASSERT_FALSE.
TEST_P(GoldenFrames, MatchTheCommittedFrame) {
  const GoldenScene& scene = GetParam();
  const vesparo::render::Result<vesparo::render::TitleTrack> title =
      vesparo::render::ParseTitleFile(vesparo::test_support::GoldenTitleFile(scene), "golden.json");
  ASSERT_TRUE(title) << title.Error().message;
  vesparo::render::ComponentHost host;
  std::string error;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  // Declared after the host, so it is destroyed before it, while the host that supplied the
  // component still exists.
  vesparo::render::TitleSession session(title->titles.front().document, title->frame, host.Vesparo());
  const vesparo::render::Status prepared = session.Prepare();
  ASSERT_FALSE(prepared) << prepared->message;
  const int index = vesparo::test_support::GoldenFrameIndex(scene);
  const vesparo::render::DrawnFrame drawn = session.RenderFrame(index);
  ASSERT_TRUE(drawn) << drawn.Error().message;
  const std::vector<std::uint8_t>* frame = *drawn;

  const std::filesystem::path golden =
      std::filesystem::path(VESPARO_GOLDEN_DIR) / (vesparo::test_support::GoldenName(scene) + ".png");
  const char* update = std::getenv("VESPARO_UPDATE_GOLDENS");
  // Only the exact value 1 rewrites the golden. The skip below leaves the test, so a frame is not
  // compared with the file it has just produced.
  if (update != nullptr && std::string(update) == "1") {
    const vesparo::render::Status failed = vesparo::render::WritePngFrame(golden, 320, 180, *frame);
    ASSERT_FALSE(failed) << failed->message;
    GTEST_SKIP() << "wrote " << golden;
  }
  vesparo::render::RgbaImage expected;
  ASSERT_TRUE(vesparo::render::ReadPng(golden, &expected, &error)) << error;
  ASSERT_EQ(expected.width, 320);
  ASSERT_EQ(expected.height, 180);
  // The loop below indexes both buffers up to the frame's length, so unequal sizes have to stop
  // the test here.
  ASSERT_EQ(expected.pixels.size(), frame->size());
  int worst = 0;
  std::size_t worstAt = 0;
  double total = 0.0;
  for (std::size_t i = 0; i < frame->size(); ++i) {
    const int difference = std::abs(static_cast<int>((*frame)[i]) - static_cast<int>(expected.pixels[i]));
    total += difference;
    // Strictly greater keeps the first of several equally bad bytes for the failure message.
    if (difference > worst) {
      worst = difference;
      worstAt = i;
    }
  }
  const double mean = total / static_cast<double>(frame->size());
  // Four bytes per pixel and 320 pixels per row: byte 1286 belongs to pixel 321 and is reported as
  // x 1, y 1, channel 2.
  const std::size_t pixel = worstAt / 4;
  EXPECT_LE(worst, kMaxChannelDifference)
      << "at x " << pixel % 320 << ", y " << pixel / 320 << ", channel " << worstAt % 4 << " of " << golden;
  EXPECT_LE(mean, kMaxMeanDifference) << golden;
}

// The documents the Windows build draws without the file reader are the files' own.
TEST_P(GoldenFrames, DocumentBuiltDirectlyEqualsTheTitleFile) {
  const GoldenScene& scene = GetParam();
  const vesparo::render::Result<vesparo::render::TitleTrack> parsedFile =
      vesparo::render::ParseTitleFile(vesparo::test_support::GoldenTitleFile(scene), "golden.json");
  ASSERT_TRUE(parsedFile) << parsedFile.Error().message;
  const vesparo::render::TitleTrack builtFile = vesparo::test_support::GoldenTitle(scene);
  ASSERT_EQ(builtFile.titles.size(), parsedFile->titles.size());
  const vesparo::render::TitleDocument& parsed = parsedFile->titles.front().document;
  const vesparo::render::TitleDocument& built = builtFile.titles.front().document;
  EXPECT_EQ(builtFile.frame.width, parsedFile->frame.width);
  EXPECT_EQ(builtFile.frame.height, parsedFile->frame.height);
  EXPECT_EQ(builtFile.frame.rate, parsedFile->frame.rate);
  ASSERT_EQ(built.effects.size(), parsed.effects.size());
  EXPECT_EQ(built.effects[0].duration, parsed.effects[0].duration);
  // Both records get the same fixed 100 × 40 size, which needs no measuring and so no component; a
  // difference in the bytes then comes from the documents.
  const vesparo::render::TitleTextRecord builtText(built.text, 100, 40), parsedText(parsed.text, 100, 40);
  const std::size_t textBytes = sizeof(TitleTextSpec) + kTitleLineBytes * parsed.text.lines.size();
  // textBytes is counted from the parsed lines, so the line counts must match before memcmp reads
  // that many bytes from the built record.
  ASSERT_EQ(built.text.lines.size(), parsed.text.lines.size());
  EXPECT_EQ(std::memcmp(builtText.Spec(), parsedText.Spec(), textBytes), 0);
  EXPECT_EQ(built.text.marginX, parsed.text.marginX);
  EXPECT_EQ(built.text.marginY, parsed.text.marginY);
  const RECT builtStart = vesparo::render::StartRect(built, builtFile.frame, 100, 40);
  const RECT parsedStart = vesparo::render::StartRect(parsed, parsedFile->frame, 100, 40);
  EXPECT_EQ(std::memcmp(&builtStart, &parsedStart, sizeof(RECT)), 0);
  const EffectParams builtParams = vesparo::render::BuildEffectParams(built, built.effects[0], builtStart);
  const EffectParams parsedParams = vesparo::render::BuildEffectParams(parsed, parsed.effects[0], parsedStart);
  // Comparing raw bytes covers the whole struct, so a field added to EffectParams is checked
  // without a change here.
  EXPECT_EQ(std::memcmp(&builtParams, &parsedParams, sizeof(EffectParams)), 0);
  const vesparo::refhost::Background& a = builtFile.frame.background;
  const vesparo::refhost::Background& b = parsedFile->frame.background;
  // Compared member by member, so a member added to Background has to be added here as well.
  EXPECT_TRUE(a.kind == b.kind && a.cellSize == b.cellSize && a.colour.r == b.colour.r && a.colour.g == b.colour.g &&
              a.colour.b == b.colour.b && a.otherColour.r == b.otherColour.r && a.otherColour.g == b.otherColour.g &&
              a.otherColour.b == b.otherColour.b);
}

// Runs both tests above once for each scene. gtest needs the generated names to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Effects, GoldenFrames, ::testing::ValuesIn(vesparo::test_support::GoldenScenes()),
                         [](const auto& testCase) { return vesparo::test_support::GoldenTestName(testCase.param); });

}  // namespace
