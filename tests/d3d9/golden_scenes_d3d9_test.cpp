// Every golden scene drawn through Vesparo.DLL twice in the Windows build: on the Direct3D 9
// reference host (Wine's Direct3D 9 over Mesa's software OpenGL) and on the software reference
// host, compared pixel by pixel. Both draw the same calls with the same camera, filtering and
// blending; what is left are the runtime's 8-bit texture and blending arithmetic and its
// rasterisation of edges, which the tolerance below allows. An offset, a flipped axis or a
// darker edge exceeds it.
//
// The frames, and their difference magnified 8 times, are written as PNG through WIC into
// d3d9-frames/ in the build folder, to look at side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "refhost/d3d9/wic_png.h"
#include "tests/d3d9/device_host.h"
#include "tests/support/golden_scenes.h"
#include "tools/title/title_session.h"

namespace {

using vesparo::test_support::GoldenScene;

// Measured over the 28 scenes: at most 2 per channel beyond the snapped edges, a mean of at most
// 0.036, and 4 pixels on a snapped edge (see the README's Direct3D 9 section).
constexpr int kMaxChannelDifference = 3;
constexpr double kMaxMeanDifference = 0.06;
// Pixels of a frame that may differ by more, on an edge that the snapping moves.
constexpr int kMostPixelsOnSnappedEdges = 8;

struct SceneFrames {
  std::vector<std::vector<std::uint8_t>> software;
  std::vector<std::vector<std::uint8_t>> device;
  std::string error;
};

std::vector<std::vector<std::uint8_t>> DrawWithSoftware(std::string* error) {
  std::vector<std::vector<std::uint8_t>> frames;
  vesparo::render::ComponentHost host;
  if (const vesparo::render::Status failure = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL")) {
    *error = failure->message;
    return {};
  }
  for (const GoldenScene& scene : vesparo::test_support::GoldenScenes()) {
    const vesparo::render::TitleTrack title = vesparo::test_support::GoldenTitle(scene);
    vesparo::render::TitleSession session(title.titles.front().document, title.frame, host.Vesparo());
    if (const vesparo::render::Status failure = session.Prepare()) {
      *error = failure->message;
      return {};
    }
    const vesparo::render::DrawnFrame frame = session.RenderFrame(vesparo::test_support::GoldenFrameIndex(scene));
    if (!frame) {
      *error = frame.Error().message;
      return {};
    }
    frames.push_back(**frame);
  }
  return frames;
}

std::vector<std::vector<std::uint8_t>> DrawWithDevice(std::string* error) {
  std::vector<std::vector<std::uint8_t>> frames;
  vesparo::d3d9_test::DeviceHost host(vesparo::test_support::kGoldenWidth, vesparo::test_support::kGoldenHeight);
  if (!host.Start(error)) return {};
  for (const GoldenScene& scene : vesparo::test_support::GoldenScenes()) {
    EffectParams params{};
    int frameCount = 0;
    if (!host.PrepareDocument(vesparo::test_support::GoldenTitle(scene), &params, &frameCount, error)) return {};
    const std::vector<std::uint8_t>* frame =
        host.DrawFrame(vesparo::test_support::GoldenFrameIndex(scene), frameCount, params, error);
    if (frame == nullptr) return {};
    frames.push_back(*frame);
  }
  return frames;
}

// Drawn once for all scenes: the component is loaded beside one manager at a time, software first.
const SceneFrames& Frames() {
  static const SceneFrames frames = [] {
    SceneFrames drawn;
    drawn.software = DrawWithSoftware(&drawn.error);
    if (drawn.error.empty()) drawn.device = DrawWithDevice(&drawn.error);
    return drawn;
  }();
  return frames;
}

void WriteArtifact(const std::string& name, const std::vector<std::uint8_t>& rgba) {
  const std::filesystem::path folder = "d3d9-frames";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const HRESULT result =
      vesparo::refhost::d3d9::WritePngWithWic((folder / (name + ".png")).wstring(), vesparo::test_support::kGoldenWidth,
                                              vesparo::test_support::kGoldenHeight, rgba.data());
  EXPECT_TRUE(SUCCEEDED(result)) << "writing " << name << ".png through WIC: 0x" << std::hex << result;
}

class D3d9GoldenScenes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(D3d9GoldenScenes, AgreeWithTheSoftwareRenderer) {
  const SceneFrames& frames = Frames();
  ASSERT_TRUE(frames.error.empty()) << frames.error;
  const std::size_t index = GetParam();
  const GoldenScene& scene = vesparo::test_support::GoldenScenes()[index];
  const std::vector<std::uint8_t>& software = frames.software.at(index);
  const std::vector<std::uint8_t>& device = frames.device.at(index);
  ASSERT_EQ(software.size(), device.size());

  std::vector<std::uint8_t> difference(device.size());
  int worst = 0;
  std::size_t worstAt = 0;
  int pixelsBeyond = 0;
  double total = 0.0;
  double signedTotal[4] = {0.0, 0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < device.size(); i += 4) {
    int pixelWorst = 0;
    for (std::size_t c = i; c < i + 4; ++c) pixelWorst = std::max(pixelWorst, std::abs(device[c] - software[c]));
    if (pixelWorst > kMaxChannelDifference) ++pixelsBeyond;
  }
  for (std::size_t i = 0; i < device.size(); ++i) {
    const int signedDifference = static_cast<int>(device[i]) - static_cast<int>(software[i]);
    const int magnitude = std::abs(signedDifference);
    total += magnitude;
    signedTotal[i % 4] += signedDifference;
    difference[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(magnitude * 8 > 255 ? 255 : magnitude * 8);
    if (magnitude > worst) {
      worst = magnitude;
      worstAt = i;
    }
  }
  const std::string name = vesparo::test_support::GoldenName(scene);
  WriteArtifact(name + "-d3d9", device);
  WriteArtifact(name + "-software", software);
  WriteArtifact(name + "-difference", difference);

  const double pixels = static_cast<double>(device.size() / 4);
  const double mean = total / static_cast<double>(device.size());
  std::printf("%s: largest difference %d, %d pixels beyond %d, mean %.4f, mean signed R %+.4f G %+.4f B %+.4f\n",
              name.c_str(), worst, pixelsBeyond, kMaxChannelDifference, mean, signedTotal[0] / pixels,
              signedTotal[1] / pixels, signedTotal[2] / pixels);
  const std::size_t pixel = worstAt / 4;
  EXPECT_LE(pixelsBeyond, kMostPixelsOnSnappedEdges)
      << pixelsBeyond << " pixels differ by more than " << kMaxChannelDifference << " in " << name
      << "; the largest difference is " << worst << " at x " << pixel % vesparo::test_support::kGoldenWidth << ", y "
      << pixel / vesparo::test_support::kGoldenWidth << ", channel " << worstAt % 4;
  EXPECT_LE(mean, kMaxMeanDifference) << name;
}

INSTANTIATE_TEST_SUITE_P(Effects, D3d9GoldenScenes,
                         ::testing::Range<std::size_t>(0, vesparo::test_support::GoldenScenes().size()),
                         [](const auto& testCase) {
                           return vesparo::test_support::GoldenTestName(
                               vesparo::test_support::GoldenScenes()[testCase.param]);
                         });

}  // namespace
