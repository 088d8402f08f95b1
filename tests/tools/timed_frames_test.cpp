// The stream of frames with their own times, read by the real ffmpeg: for each layout the planar
// path can write (YUV 4:2:0, 4:2:2, 4:4:4 and RGB, of 8, 10 and 12 bits, with and without alpha), a
// stream of three frames of known samples at uneven times comes back as that pixel format, each
// frame's samples as written, at its own time.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/ffmpeg_runs.h"
#include "tests/support/module_folder.h"
#include "tests/support/render_tool_run.h"
#include "tools/media/pixel_layout.h"
#include "tools/outputs/timed_frames.h"

namespace {

using vesparo::render::PixelLayout;
using vesparo::test_support::RunProgram;

struct LayoutCase {
  bool rgb;
  int shiftX, shiftY;
  int bits;
  bool alpha;
};

PixelLayout LayoutOf(const LayoutCase& c) {
  PixelLayout layout;
  layout.rgb = c.rgb;
  layout.chromaShiftX = c.shiftX;
  layout.chromaShiftY = c.shiftY;
  layout.bits = c.bits;
  layout.alpha = c.alpha;
  return layout;
}

std::string NameOf(const LayoutCase& c) { return LayoutOf(c).Name(); }

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << NameOf(c); }

class TimedFrames : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TimedFrames, AreReadByFfmpegInTheirLayoutAtTheirTimes) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const PixelLayout layout = LayoutOf(GetParam());
  const int width = 16, height = 8;
  const std::size_t luma = width * height, chroma = (width >> layout.chromaShiftX) * (height >> layout.chromaShiftY);
  const std::size_t bytes = (luma * (layout.alpha ? 2 : 1) + 2 * chroma) * layout.SampleBytes();
  // Each frame's bytes differ from the others' and from sample to sample, within the depth's range.
  const long long times[] = {0, 100000, 250000};
  std::string written;
  std::vector<std::uint8_t> stream = vesparo::render::TimedFramesHeader(width, height,
                                                                        vesparo::render::TimedFramesFourcc(layout));
  for (int frame = 0; frame < 3; ++frame) {
    const std::vector<std::uint8_t> prefix = vesparo::render::TimedFramePrefix(times[frame], bytes);
    stream.insert(stream.end(), prefix.begin(), prefix.end());
    for (std::size_t i = 0; i < bytes; ++i) {
      const bool high = layout.bits > 8 && i % 2 == 1;
      const auto value = static_cast<std::uint8_t>(high ? (i / 2 + frame) % (1 << (layout.bits - 8)) : i * 7 + frame);
      stream.push_back(value);
      written.push_back(static_cast<char>(value));
    }
  }
  vesparo::test_support::TempFolder folder;
  const auto file = folder.Path() / "frames.mkv";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                              static_cast<std::streamsize>(stream.size()));
  const std::string url = "file:" + file.string();
  std::string probed, errors;
  ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=pix_fmt", "-of", "csv=p=0", url}, &probed,
                       &errors),
            0)
      << errors;
  EXPECT_EQ(probed, layout.Name() + "\n");
  std::string decoded;
  ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", url, "-fps_mode", "passthrough", "-f", "rawvideo",
                        "-pix_fmt", layout.Name(), "pipe:1"},
                       &decoded, &errors),
            0)
      << errors;
  EXPECT_TRUE(decoded == written) << decoded.size() << " bytes decoded of " << written.size();
  std::string shown;
  RunProgram({"ffprobe", "-v", "error", "-show_entries", "packet=pts_time", "-of", "csv=p=0", url}, &shown);
  EXPECT_EQ(shown, "0.000000\n0.100000\n0.250000\n");
}

std::vector<LayoutCase> PlanarLayouts() {
  std::vector<LayoutCase> layouts;
  for (int bits : {8, 10, 12})
    for (bool alpha : {false, true}) {
      // ffmpeg has no 12-bit 4:2:0 with alpha.
      if (!(alpha && bits == 12)) layouts.push_back({false, 1, 1, bits, alpha});
      layouts.push_back({false, 1, 0, bits, alpha});
      layouts.push_back({false, 0, 0, bits, alpha});
      layouts.push_back({true, 0, 0, bits, alpha});
    }
  return layouts;
}

INSTANTIATE_TEST_SUITE_P(PlanarLayouts, TimedFrames, ::testing::ValuesIn(PlanarLayouts()),
                         [](const auto& testCase) { return NameOf(testCase.param); });

}  // namespace
