// Colours kept over a clip: a tagged BT.709 clip and a BT.601 one go through --over and come back
// with their tags, and a frame outside the title's span keeps its colours within the encoder's
// error (PSNR, and each channel's mean within one level). Plain video outputs are tagged too,
// .webm has no alpha plane, and .mov holds ProRes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/render_tool_run.h"

namespace {

using vesparo::test_support::RunProgram;
using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

// These must match the size=320x180 that the test clip is generated with: DecodeRgb is given them,
// and the channel means are divided by their product.
constexpr int kWidth = 320, kHeight = 180;

// color_space, color_range, color_primaries and color_transfer of the first video stream.
std::string ColourTags(const std::filesystem::path& video) {
  // The exit status of ffprobe is not looked at. If it fails, the tags are missing from the text,
  // Tag gives "" for them, and the expectations fail with the text printed.
  std::string text;
  RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
              "stream=color_space,color_range,color_primaries,color_transfer,pix_fmt,codec_name", "-of",
              "default=noprint_wrappers=1", "file:" + video.string()},
             &text);
  return text;
}

// The value of one name=value line: in "color_space=bt709\n" the name is 11 characters long and
// the newline is at 17, so 5 characters are taken from position 12. A name that is not there gives
// an empty string.
std::string Tag(const std::string& tags, const std::string& name) {
  const std::size_t at = tags.find(name + "=");
  if (at == std::string::npos) return "";
  // Without a closing newline this is npos; the length below is then still far larger than the
  // text, and substr stops at the text's end.
  const std::size_t end = tags.find('\n', at);
  return tags.substr(at + name.size() + 1, end - at - name.size() - 1);
}

struct ClipCase {
  const char* name;
  // One word serves as matrix, primaries and transfer alike, so it has to be a name ffmpeg accepts
  // for all three.
  const char* matrix;      // the clip's tags
  const char* conversion;  // swscale's matrix for them
  const char* output;      // the output's extension
};

class RenderToolOverColours : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RenderToolOverColours, KeepTheClipsColoursAndTags) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const ClipCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto clip = folder.Path() / "clip.mp4";
  std::string errors;
  // The scale filter decides how the samples are computed, while -colorspace and the options after
  // it label the stream. Both have to name the same standard, or the clip would be mislabelled
  // from the start.
  ASSERT_EQ(RunProgram({"ffmpeg",
                        "-v",
                        "error",
                        "-nostdin",
                        "-y",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc2=size=320x180:rate=10:duration=2",
                        "-vf",
                        std::string("scale=out_color_matrix=") + c.conversion + ":out_range=tv,format=yuv420p",
                        "-c:v",
                        "libx264",
                        "-crf",
                        "10",
                        "-colorspace",
                        c.matrix,
                        "-color_primaries",
                        c.matrix,
                        "-color_trc",
                        c.matrix,
                        "-color_range",
                        "tv",
                        "file:" + clip.string()},
                       nullptr, &errors),
            0)
      << errors;
  // Started at 1.5 s, the 0.3 s fade covers frames 15 to 17 at 10 frames per second, well clear of
  // the frame compared below.
  const auto title = WriteTextFile(folder.Path() / "title.json", R"({"text": {"lines": ["Over"], "size": 20},
      "effect": {"name": "fade", "duration": 0.3}})");
  const auto out = folder.Path() / (std::string("out") + c.output);
  const auto run = RunRenderTool({title.string(), "--over", clip.string(), "--start", "1.5", "-o", out.string(), "-q"});
  ASSERT_EQ(run.status, 0) << run.errors;

  const std::string tags = ColourTags(out);
  EXPECT_EQ(Tag(tags, "color_space"), c.matrix) << tags;
  EXPECT_EQ(Tag(tags, "color_primaries"), c.matrix) << tags;
  EXPECT_EQ(Tag(tags, "color_transfer"), c.matrix) << tags;
  EXPECT_EQ(Tag(tags, "color_range"), "tv") << tags;

  // Frame 5 (0.5 s) is before the title: only the encoder may have changed it.
  const auto before = vesparo::test_support::DecodeRgb(clip, kWidth, kHeight, c.conversion, "tv");
  // Both files are decoded with the matrix of the case, not with what their tags say, so samples
  // converted to another matrix on the way show up as a colour difference even when the tags are
  // right.
  const auto after = vesparo::test_support::DecodeRgb(out, kWidth, kHeight, c.conversion, "tv");
  // 2 seconds at 10 frames per second. The output must have as many frames as the clip, and the
  // indexing below relies on it.
  ASSERT_EQ(before.size(), 20u);
  ASSERT_EQ(after.size(), 20u);
  const std::vector<std::uint8_t>& a = before[5];
  const std::vector<std::uint8_t>& b = after[5];
  // The first index is the clip (0) or the output (1), the second the channel, as the bytes run R,
  // G, B.
  double squares = 0.0, sums[2][3] = {{0, 0, 0}, {0, 0, 0}};
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    squares += d * d;
    sums[0][i % 3] += a[i];
    sums[1][i % 3] += b[i];
  }
  // 30 dB is a mean squared error of about 65, or 8 levels. Identical frames divide by zero, which
  // gives infinity and passes.
  const double psnr = 10.0 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
  EXPECT_GT(psnr, 30.0);
  // The means catch an even shift that PSNR lets through: 3 levels on every sample is still 38.6
  // dB, but fails the limit of one level.
  const double pixels = static_cast<double>(kWidth * kHeight);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_LE(std::abs(sums[0][channel] - sums[1][channel]) / pixels, 1.0) << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P(Clips, RenderToolOverColours,
                         ::testing::Values(ClipCase{"Bt709IntoMp4", "bt709", "bt709", ".mp4"},
                                           ClipCase{"Bt601IntoMp4", "smpte170m", "smpte170m", ".mp4"},
                                           ClipCase{"Bt709IntoProResMov", "bt709", "bt709", ".mov"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct PlainCase {
  const char* name;
  const char* output;
  // Added after the output arguments; when empty, the extension alone has to lead to the codec and
  // pixel format expected.
  std::vector<std::string> options;
  const char* codec;
  const char* pixelFormat;
};

class RenderToolVideoEncoding : public ::testing::TestWithParam<PlainCase> {};

TEST_P(RenderToolVideoEncoding, WritesTheCodecAndPixelFormatAsked) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const PlainCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "title.json", R"({"text": {"lines": ["Plain"], "size": 16},
      "effect": {"name": "fade", "duration": 0.3}, "frame": {"size": [96, 54], "rate": 10}})");
  const auto out = folder.Path() / (std::string("out") + c.output);
  std::vector<std::string> args = {title.string(), "-o", out.string(), "-q"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto run = RunRenderTool(args);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string tags = ColourTags(out);
  EXPECT_EQ(Tag(tags, "codec_name"), c.codec) << tags;
  EXPECT_EQ(Tag(tags, "pix_fmt"), c.pixelFormat) << tags;
  EXPECT_EQ(Tag(tags, "color_space"), "bt709") << tags;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RenderToolVideoEncoding,
    ::testing::Values(PlainCase{"WebmWithoutAlpha", ".webm", {}, "vp9", "yuv420p"},
                      PlainCase{"Mp4", ".mp4", {"--crf", "30", "--preset", "veryfast"}, "h264", "yuv420p"},
                      PlainCase{"MovIsProRes", ".mov", {"--quality", "lt"}, "prores", "yuv422p10le"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Nothing here asks for ffmpeg first, so the refusal has to come as bad input on a machine without
// it too.
TEST(RenderToolVideoEncoding, RefusesOptionsTheCodecDoesNotTake) {
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "title.json", R"({"text": {"lines": ["a"]}})");
  // The first list spells out its type because the loop deduces the element type from it; the bare
  // braces after it could not supply one. The cases cover a codec the container does not take, an
  // option of another codec, a value out of range and unknown names.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"-o", "x.webm", "--codec", "h264"},
                                                  {"-o", "x.mp4", "--codec", "prores"},
                                                  {"-o", "x.mov", "--crf", "20"},
                                                  {"-o", "x.mp4", "--quality", "hq"},
                                                  {"-o", "x.mp4", "--crf", "60"},
                                                  {"-o", "x.mp4", "--preset", "quick"},
                                                  {"-o", "x.png", "--codec", "h264"},
                                                  {"-o", "x.mkv", "--codec", "av2"}}) {
    std::vector<std::string> args = {title.string()};
    // Only the output name starts with "x.", so it alone is moved into the temporary folder;
    // "--codec" and the values pass unchanged.
    for (const std::string& option : options)
      args.push_back(option.rfind("x.", 0) == 0 ? (folder.Path() / option).string() : option);
    const auto run = RunRenderTool(args);
    // An expectation rather than an assertion, so one accepted combination does not hide the rest;
    // the output name and the option after it tell which one it was.
    EXPECT_EQ(run.status, vesparo::render::kExitBadInput) << options[1] << " " << options[2] << ": " << run.errors;
  }
}

}  // namespace
