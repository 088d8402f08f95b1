// Transparent titles from the render tool in every format that keeps alpha: PNG, animated WebP,
// .mov as ProRes 4444 and .webm as VP9 with its alpha plane. Each output is decoded (ffmpeg for the
// videos, libwebp for WebP) and must carry an alpha channel; a pixel inside a letter is opaque, one
// outside every quad has alpha 0, and the half-covered pixels at the letters' edges keep the title's
// straight colour, so the title composited over white shows no dark fringe. The lossy formats get a
// stated tolerance: WebP and VP9 compress the colour at 4:2:0.
#include <gtest/gtest.h>

#include <webp/demux.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/ffmpeg_runs.h"
#include "tests/support/module_folder.h"
#include "tests/support/render_tool_run.h"
#include "tools/title/component_host.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_session.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

constexpr int kWidth = 160, kHeight = 90, kFrame = 5;  // the middle of a one-second fade at 10 frames a second
using Frame = std::vector<std::uint8_t>;

const char* const kTitle = R"({"text": {"lines": ["Hello"], "size": 48, "bold": true, "color": "#FFC000"},
  "frame": {"size": [160, 90], "rate": 10}, "effect": {"name": "fade", "duration": 1.0}, "plate": false,
  "background": "transparent"})";

using vesparo::test_support::RunRenderTool;

// The frame as the component draws it, before any encoding.
Frame DrawnFrame(const std::filesystem::path& title) {
  const vesparo::render::Result<vesparo::render::TitleTrack> file = vesparo::render::ReadTitleFile(title);
  if (!file) {
    ADD_FAILURE() << file.Error().message;
    return Frame();
  }
  vesparo::render::ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  EXPECT_FALSE(loaded) << loaded->message;
  vesparo::render::TitleSession session(file->titles.front().document, file->frame, host.Vesparo());
  const vesparo::render::Status prepared = session.Prepare();
  EXPECT_FALSE(prepared) << prepared->message;
  const vesparo::render::DrawnFrame frame = session.RenderFrame(kFrame);
  return frame ? **frame : Frame();
}

// The picture at frame kFrame's time (10 frames a second) of an animated WebP, and whether the file says it has alpha.
Frame DecodeWebp(const std::filesystem::path& file, bool* hasAlpha) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demuxer = WebPDemux(&data);
  *hasAlpha = demuxer != nullptr && (WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ALPHA_FLAG) != 0;
  WebPDemuxDelete(demuxer);
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  Frame frame;
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  // The encoder merges repeated frames: the one shown at kFrame's time is the first to end after it.
  while (decoder != nullptr && frame.empty() && WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
    if (timestamp > kFrame * 100) frame.assign(pixels, pixels + kWidth * kHeight * 4);
  WebPAnimDecoderDelete(decoder);
  return frame;
}

struct AlphaCase {
  const char* name;
  const char* output;
  bool needsFfmpeg;
  std::vector<std::string> decoder;  // ffmpeg's decoder options; empty with needsFfmpeg false
  const char* probed;                // what ffprobe must say of the picture stream
  int colourTolerance;               // per channel, at the edges and inside
  int alphaTolerance;
};

class TransparentOutput : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(TransparentOutput, KeepsAlphaAndStraightColourAtTheEdges) {
  const AlphaCase& c = GetParam();
  if (c.needsFfmpeg && !vesparo::test_support::HaveFfmpeg())
    return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  vesparo::test_support::TempFolder folder;
  const auto title = folder.Path() / "title.json";
  std::ofstream(title) << kTitle;
  const auto output = folder.Path() / c.output;
  std::vector<std::string> args = {title.string(), "-o", output.string(), "-q"};
  if (output.extension() == ".png") args.insert(args.end(), {"--at", "0.5"});
  ASSERT_EQ(RunRenderTool(args).status, 0);

  Frame decoded;
  if (output.extension() == ".webp") {
    bool hasAlpha = false;
    decoded = DecodeWebp(output, &hasAlpha);
    EXPECT_TRUE(hasAlpha);
  } else {
    EXPECT_NE(vesparo::test_support::ProbePicture(output, "stream=pix_fmt:stream_tags=alpha_mode").find(c.probed),
              std::string::npos)
        << vesparo::test_support::ProbePicture(output, "stream=pix_fmt:stream_tags=alpha_mode");
    const auto frames = vesparo::test_support::DecodeFrames(output, kWidth, kHeight, c.decoder);
    ASSERT_GT(frames.size(), static_cast<std::size_t>(output.extension() == ".png" ? 0 : kFrame));
    decoded = frames[output.extension() == ".png" ? 0 : kFrame];
  }
  const Frame drawn = DrawnFrame(title);
  ASSERT_EQ(decoded.size(), drawn.size());
  const auto at = [](int x, int y) { return (static_cast<std::size_t>(y) * kWidth + x) * 4; };

  // Outside every quad: the corners.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}})
    EXPECT_EQ(decoded[at(x, y) + 3], 0) << "alpha at " << x << "," << y;
  int inside = 0, edges = 0;
  for (int y = 1; y < kHeight - 1; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) {
      const std::size_t i = at(x, y);
      bool solid = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) solid = solid && drawn[at(x + dx, y + dy) + 3] == 255;
      const int alpha = drawn[i + 3];
      if (!solid && (alpha < 96 || alpha > 160)) continue;
      (solid ? inside : edges) += 1;
      EXPECT_NEAR(decoded[i + 3], alpha, c.alphaTolerance) << "alpha at " << x << "," << y;
      // The edge's colour is the title's, and over white it is as light as the drawn frame's.
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(decoded[i + k], drawn[i + k], c.colourTolerance) << "channel " << k << " at " << x << "," << y;
        const auto overWhite = [&](const Frame& f) { return (f[i + k] * f[i + 3] + 255 * (255 - f[i + 3])) / 255; };
        EXPECT_NEAR(overWhite(decoded), overWhite(drawn), c.colourTolerance) << "over white at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(edges, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TransparentOutput,
    ::testing::Values(AlphaCase{"Png", "title.png", true, {}, "pix_fmt=rgba", 0, 0},
                      AlphaCase{"Webp", "title.webp", false, {}, "", 24, 0},
                      AlphaCase{"ProRes4444", "title.mov", true, {}, "pix_fmt=yuva444p", 2, 2},
                      AlphaCase{"Vp9WithAlpha", "title.webm", true, {"-c:v", "libvpx-vp9"}, "alpha_mode=1", 24, 16}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace

namespace {

// Outputs that cannot hold alpha are refused before anything is written, whether the title file or
// --transparent asks for transparency; over a clip the clip is the background.
TEST(TransparentOutput, RefusesOutputsWithoutAlpha) {
  vesparo::test_support::TempFolder folder;
  const auto transparent = folder.Path() / "transparent.json";
  std::ofstream(transparent) << kTitle;
  const auto opaque = folder.Path() / "opaque.json";
  std::ofstream(opaque) << R"({"text": {"lines": ["Hello"]}})";
  const std::string mp4 = (folder.Path() / "out.mp4").string(), mkv = (folder.Path() / "out.mkv").string();
  EXPECT_EQ(RunRenderTool({transparent.string(), "-o", mp4, "-q"}).status, vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({transparent.string(), "-o", mkv, "-q"}).status, vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({opaque.string(), "-o", mp4, "-q", "--transparent"}).status, vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({opaque.string(), "-o", mp4, "-q", "--transparent", "--over", mp4}).status,
            vesparo::render::kExitBadInput);
  EXPECT_FALSE(std::filesystem::exists(mp4));
  EXPECT_FALSE(std::filesystem::exists(mkv));
}

}  // namespace
