// Golden frames: a table of effects and moments drawn at 320 × 180 through the real component, the
// reference manager and the software renderer, compared with the committed PNGs in tests/golden/
// (named by effect and time in milliseconds, e.g. fade-0500.png). The comparison allows a small
// difference per channel and a smaller one on average, for font engine versions that move an
// anti-aliasing level here and there; a misplaced, mis-sized or mis-blended quad exceeds both.
//
// After a deliberate change, regenerate them and look at the result before committing:
//   VESPARO_UPDATE_GOLDENS=1 build/bin/vesparo_tests --gtest_filter='*GoldenFrames*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/module_folder.h"
#include "tools/vesparo-render/component_host.h"
#include "tools/vesparo-render/png_frames.h"
#include "tools/vesparo-render/png_io.h"
#include "tools/vesparo-render/title_file.h"
#include "tools/vesparo-render/title_session.h"

namespace {

constexpr int kMaxChannelDifference = 8;
constexpr double kMaxMeanDifference = 0.25;

// Two lines of DejaVu Sans with an outline on a gradient plate over a checkerboard; 2 seconds at
// 20 frames per second, so every time of the table falls on a frame.
std::string TitleFile(const std::string& effect) {
  std::string lines = R"(["Golden frame", "DejaVu Sans"])";
  if (effect.find("roll") != std::string::npos)
    lines = R"(["Credits", "", "Golden frame", "DejaVu Sans", "", "The end"])";
  return R"({"text": {"lines": )" + lines + R"(, "font": "DejaVu Sans", "size": 16, "color": "#FFF4D0",
                      "outline": {"color": "#101010"}, "align": "center", "margin": [4, 2]},
             "effect": {)" + effect + R"(, "duration": 2.0},
             "frame": {"size": [320, 180], "rate": 20}, "start": "center",
             "plate": {"envelope": "fade", "gradient": "fade-right", "color": "#1C3A6B", "alpha": 200},
             "background": {"checkerboard": ["#303030", "#484848"], "cell": 10}})";
}

struct GoldenCase {
  const char* name;    // the golden's name before the time
  const char* effect;  // the title file's effect fields
  int milliseconds;
};

std::string GoldenName(const GoldenCase& c) {
  char name[96];
  std::snprintf(name, sizeof name, "%s-%04d", c.name, c.milliseconds);
  return name;
}

class GoldenFrames : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFrames, MatchTheCommittedFrame) {
  const GoldenCase& c = GetParam();
  const vesparo_render::TitleDocument document =
      vesparo_render::ParseTitleDocument(TitleFile(c.effect), "golden.json");
  vesparo_render::ComponentHost host;
  std::string error;
  ASSERT_TRUE(host.Load(testing_support::BinDirectory() / "Vesparo.DLL", &error)) << error;
  vesparo_render::TitleSession session(document, host.Vesparo());
  ASSERT_TRUE(session.Prepare(&error)) << error;
  const int index = c.milliseconds * 20 / 1000;
  const std::vector<std::uint8_t>* frame = session.RenderFrame(index, &error);
  ASSERT_NE(frame, nullptr) << error;

  const std::filesystem::path golden =
      std::filesystem::path(VESPARO_GOLDEN_DIR) / (GoldenName(c) + ".png");
  const char* update = std::getenv("VESPARO_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(vesparo_render::WritePngFrame(golden, 320, 180, *frame, &error)) << error;
    GTEST_SKIP() << "wrote " << golden;
  }
  vesparo_render::RgbaImage expected;
  ASSERT_TRUE(vesparo_render::ReadPng(golden, &expected, &error)) << error;
  ASSERT_EQ(expected.width, 320);
  ASSERT_EQ(expected.height, 180);
  ASSERT_EQ(expected.pixels.size(), frame->size());
  int worst = 0;
  std::size_t worstAt = 0;
  double total = 0.0;
  for (std::size_t i = 0; i < frame->size(); ++i) {
    const int difference = std::abs(static_cast<int>((*frame)[i]) - static_cast<int>(expected.pixels[i]));
    total += difference;
    if (difference > worst) {
      worst = difference;
      worstAt = i;
    }
  }
  const double mean = total / static_cast<double>(frame->size());
  const std::size_t pixel = worstAt / 4;
  EXPECT_LE(worst, kMaxChannelDifference) << "at x " << pixel % 320 << ", y " << pixel / 320 << ", channel "
                                          << worstAt % 4 << " of " << golden;
  EXPECT_LE(mean, kMaxMeanDifference) << golden;
}

// Each effect at a moment that shows its motion or its shape; in-effects early, out-effects late.
INSTANTIATE_TEST_SUITE_P(
    Effects, GoldenFrames,
    ::testing::Values(GoldenCase{"default", R"("type": 0)", 1000},
                      GoldenCase{"fade", R"("name": "fade")", 100},
                      GoldenCase{"fade", R"("name": "fade")", 1000},
                      GoldenCase{"fade", R"("name": "fade")", 1700},
                      GoldenCase{"wipe-in", R"("name": "wipe-in")", 200},
                      GoldenCase{"wipe-out", R"("name": "wipe-out")", 1800},
                      GoldenCase{"squeeze-in", R"("name": "squeeze-in")", 200},
                      GoldenCase{"squeeze-out", R"("name": "squeeze-out")", 1800},
                      GoldenCase{"widen-late", R"("name": "widen-late")", 1800},
                      GoldenCase{"slide-in-left", R"("name": "slide-in-left")", 200},
                      GoldenCase{"slide-in-right", R"("name": "slide-in-right")", 200},
                      GoldenCase{"slide-out-left", R"("name": "slide-out-left")", 1700},
                      GoldenCase{"slide-out-right", R"("name": "slide-out-right")", 1700},
                      GoldenCase{"wide-in", R"("name": "wide-in")", 300},
                      GoldenCase{"wide-out", R"("name": "wide-out")", 1700},
                      GoldenCase{"spin-in", R"("name": "spin-in")", 200},
                      GoldenCase{"spin-out", R"("name": "spin-out")", 1800},
                      GoldenCase{"squash-up", R"("name": "squash-up")", 150},
                      GoldenCase{"squash-down", R"("name": "squash-down")", 150},
                      GoldenCase{"zoom-in", R"("name": "zoom-in")", 150},
                      GoldenCase{"zoom-in", R"("name": "zoom-in")", 400},
                      GoldenCase{"zoom-out", R"("name": "zoom-out")", 1600},
                      GoldenCase{"roll-up", R"("name": "roll-up")", 500},
                      GoldenCase{"roll-up", R"("name": "roll-up")", 1000},
                      GoldenCase{"roll-down", R"("name": "roll-down")", 1000},
                      GoldenCase{"reveal", R"("name": "reveal")", 300},
                      GoldenCase{"reveal-grow-turn", R"("name": "reveal", "grow": true, "turn": "y")", 300},
                      GoldenCase{"reveal-spin", R"("name": "reveal", "spin": true)", 1000}),
    [](const auto& testCase) {
      std::string name = GoldenName(testCase.param);
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

}  // namespace
