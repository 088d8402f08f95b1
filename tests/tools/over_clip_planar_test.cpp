// A 4:2:0 clip over the pipes as its own yuv420p: the colours the title draws are converted with
// the clip's matrix and range (the standard levels of red, green, blue and white), only the 2×2
// blocks the title changes are written, frames and pixels outside the title come back with the
// clip's decoded bytes when encoded losslessly, and frames under it match the RGBA path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/support/render_tool_run.h"
#include "tools/media/yuv420_frame.h"
#include "tools/outputs/over_clip.h"

namespace {

using vesparo::render::ColourTags;
using vesparo::render::Yuv420Frame;

struct LevelCase {
  const char* name;
  const char* matrix;
  const char* range;
  std::uint8_t rgb[3];
  int y, cb, cr;  // the standard levels of that colour
};

class Yuv420Levels : public ::testing::TestWithParam<LevelCase> {};

// A 2×2 frame of mid grey, the title's colour drawn over all of it, and back.
TEST_P(Yuv420Levels, DrawnColoursTakeTheMatrixAndRangesLevels) {
  const LevelCase& c = GetParam();
  Yuv420Frame frame(2, 2, ColourTags{c.matrix, c.range, "", ""});
  std::vector<std::uint8_t> yuv = {128, 128, 128, 128, 128, 128};
  std::vector<std::uint8_t> under(16), drawn(16);
  frame.ToRgba(yuv.data(), under.data());
  for (int i = 0; i < 4; ++i) {
    for (int channel = 0; channel < 3; ++channel) drawn[i * 4 + channel] = c.rgb[channel];
    drawn[i * 4 + 3] = 255;
  }
  frame.Merge(under.data(), drawn.data(), yuv.data());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(yuv[i], c.y, 1) << "luma " << i;
  EXPECT_NEAR(yuv[4], c.cb, 1);
  EXPECT_NEAR(yuv[5], c.cr, 1);

  std::vector<std::uint8_t> back(16);
  const std::vector<std::uint8_t> levels = {static_cast<std::uint8_t>(c.y),  static_cast<std::uint8_t>(c.y),
                                            static_cast<std::uint8_t>(c.y),  static_cast<std::uint8_t>(c.y),
                                            static_cast<std::uint8_t>(c.cb), static_cast<std::uint8_t>(c.cr)};
  frame.ToRgba(levels.data(), back.data());
  for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(back[channel], c.rgb[channel], 3) << "channel " << channel;
  EXPECT_EQ(back[3], 255);
}

INSTANTIATE_TEST_SUITE_P(Colours, Yuv420Levels,
                         ::testing::Values(LevelCase{"Bt709Red", "bt709", "tv", {255, 0, 0}, 63, 102, 240},
                                           LevelCase{"Bt709Green", "bt709", "tv", {0, 255, 0}, 173, 42, 26},
                                           LevelCase{"Bt709White", "bt709", "tv", {255, 255, 255}, 235, 128, 128},
                                           LevelCase{"Bt709Black", "bt709", "tv", {0, 0, 0}, 16, 128, 128},
                                           LevelCase{"Bt601Red", "smpte170m", "tv", {255, 0, 0}, 81, 90, 240},
                                           LevelCase{"Bt601FullRangeRed", "smpte170m", "pc", {255, 0, 0}, 76, 85, 255},
                                           LevelCase{
                                               "Bt601FullRangeWhite", "bt470bg", "pc", {255, 255, 255}, 255, 128, 128},
                                           LevelCase{"UntaggedIsBt601Blue", "", "", {0, 0, 255}, 41, 240, 110}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// One pixel drawn in a 6×4 frame: its luma and its block's chroma change, no other byte does.
TEST(Yuv420Frame, WritesOnlyTheBlocksTheTitleChanged) {
  Yuv420Frame frame(6, 4, ColourTags{"bt709", "tv", "", ""});
  std::vector<std::uint8_t> yuv(frame.Bytes());
  for (std::size_t i = 0; i < yuv.size(); ++i) yuv[i] = static_cast<std::uint8_t>(60 + 7 * i % 120);
  const std::vector<std::uint8_t> clip = yuv;
  std::vector<std::uint8_t> under(6 * 4 * 4);
  frame.ToRgba(yuv.data(), under.data());

  std::vector<std::uint8_t> drawn = under;
  frame.Merge(under.data(), drawn.data(), yuv.data());
  EXPECT_EQ(yuv, clip) << "nothing drawn, yet bytes changed";

  const int x = 3, y = 1;
  drawn[(y * 6 + x) * 4 + 0] = 250;
  frame.Merge(under.data(), drawn.data(), yuv.data());
  const std::size_t lumaAt = y * 6 + x, cbAt = 24 + 1, crAt = 24 + 6 + 1;  // block (1, 0)
  for (std::size_t i = 0; i < yuv.size(); ++i) {
    if (i == lumaAt || i == cbAt || i == crAt) continue;
    EXPECT_EQ(yuv[i], clip[i]) << "byte " << i << " is outside what was drawn";
  }
  EXPECT_GT(yuv[lumaAt], clip[lumaAt]);
  EXPECT_GT(yuv[crAt], clip[crAt]);
}

// The row conversion runs as vector code over long rows (built for the wider vectors too, and the
// machine's own chosen when the program starts) and as plain code over the last few pixels of a
// row: a row of 512 pixels gives each 2×2 block the bytes a frame of that block alone gives it, for
// every luma and chroma byte, with each matrix and range.
TEST(Yuv420Frame, LongRowsConvertAsSingleBlocksDo) {
  struct Tags {
    const char* matrix;
    const char* range;
  };
  const Tags tags[] = {{"bt709", "tv"}, {"bt2020nc", "pc"}, {"smpte240m", "tv"}, {"fcc", "pc"}, {"", ""}};
  constexpr int kBlocks = 256, kLong = 2 * kBlocks;
  for (const Tags& t : tags) {
    SCOPED_TRACE(std::string(t.matrix) + " " + t.range);
    const ColourTags colours{t.matrix, t.range, "", ""};
    Yuv420Frame wide(kLong, 2, colours);
    Yuv420Frame single(2, 2, colours);
    for (int pattern = 0; pattern < 3; ++pattern) {
      std::vector<std::uint8_t> yuv(wide.Bytes());
      for (int x = 0; x < kLong; ++x) {
        yuv[x] = static_cast<std::uint8_t>(x);
        yuv[kLong + x] = static_cast<std::uint8_t>(255 - x);
      }
      for (int b = 0; b < kBlocks; ++b) {
        yuv[2 * kLong + b] = static_cast<std::uint8_t>(b);
        const int cr[] = {b, 255 - b, b * 37 + 11};
        yuv[2 * kLong + kBlocks + b] = static_cast<std::uint8_t>(cr[pattern]);
      }
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kLong) * 2 * 4);
      wide.ToRgba(yuv.data(), rgba.data());
      for (int b = 0; b < kBlocks; ++b) {
        const std::uint8_t block[] = {yuv[2 * b],         yuv[2 * b + 1],
                                      yuv[kLong + 2 * b], yuv[kLong + 2 * b + 1],
                                      yuv[2 * kLong + b], yuv[2 * kLong + kBlocks + b]};
        std::uint8_t alone[16];
        single.ToRgba(block, alone);
        for (int row = 0; row < 2; ++row)
          for (int byte = 0; byte < 8; ++byte)
            ASSERT_EQ(rgba[(static_cast<std::size_t>(row) * kLong + 2 * b) * 4 + byte], alone[row * 8 + byte])
                << "pattern " << pattern << ", block " << b << ", row " << row << ", byte " << byte;
      }
    }
  }
}

constexpr int kWidth = 160, kHeight = 90;
constexpr std::size_t kYuvBytes = kWidth * kHeight * 3 / 2;

// The frames of a video as yuv420p bytes, as ffmpeg decodes them.
std::vector<std::string> DecodeYuv(const std::filesystem::path& video) {
  std::string bytes;
  vesparo::test_support::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + video.string(), "-f",
                                     "rawvideo", "-pix_fmt", "yuv420p", "pipe:1"},
                                    &bytes);
  std::vector<std::string> frames;
  for (std::size_t at = 0; at + kYuvBytes <= bytes.size(); at += kYuvBytes)
    frames.push_back(bytes.substr(at, kYuvBytes));
  return frames;
}

// A clip of 10 frames at 10 frames per second, BT.709 in limited range, tagged so.
std::filesystem::path MakeClip(const std::filesystem::path& folder) {
  const auto clip = folder / "clip.mp4";
  const std::string failed = vesparo::test_support::RunFfmpeg(
      {"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=1", "-vf",
       "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-c:v", "libx264", "-crf", "20", "-colorspace",
       "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", "file:" + clip.string()});
  EXPECT_EQ(failed, "");
  return clip;
}

// A stand-in for the title over frames 3 to 6: white at half strength over the box of columns 31
// to 110 and rows 21 to 50 (odd edges, so that blocks are partly covered).
// A box with odd edges (halfway to white) drawn as a title draws into a clip's frame: the box asked
// for first when only what the title reaches is filled in.
vesparo::render::Status HalfWhiteBox(const vesparo::render::FrameInto& into) {
  if (!into.whole && into.ready) into.ready(RECT{31, 21, 111, 51});
  for (int y = 21; y <= 50; ++y)
    for (int x = 31; x <= 110; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4 + c;
        into.target[at] = static_cast<std::uint8_t>((into.under[at] + 255 + 1) / 2);
      }
  return {};
}

bool WriteLossless(const std::filesystem::path& clip, const std::filesystem::path& out, bool yuv420,
                   std::string* error) {
  vesparo::render::OverClipJob job;
  job.video.target = out;
  job.clip = clip;
  job.width = kWidth;
  job.height = kHeight;
  job.rate = "10/1";
  job.video.container = "matroska";
  job.firstTitleFrame = 3;
  job.titleFrames = 4;
  job.video.encoding.crf = 0;  // lossless
  job.video.encoding.preset = "ultrafast";
  job.colours = ColourTags{"bt709", "tv", "bt709", "bt709"};
  job.yuv420 = yuv420;
  const vesparo::render::TitleOverlay overlay = [&](int, const vesparo::render::FrameInto& into) {
    const vesparo::render::Status drawn = HalfWhiteBox(into);
    if (into.whole) return drawn;
    // Only the 2×2 blocks under the box were converted to RGBA (opaque); nothing else ever is.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inBlocks = x >= 30 && x < 112 && y >= 20 && y < 52;
        wrong += (into.under[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 3] == 255) != inBlocks ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0) << "pixels converted outside the title's blocks, or not converted under them";
    return drawn;
  };
  const vesparo::render::Status failed = vesparo::render::WriteOverClip(
      job, overlay, [] { return false; }, [](int, int) {});
  if (failed) *error = failed->message;
  return !failed;
}

TEST(OverClipYuv420, KeepsTheClipsBytesOutsideTheTitleAndMatchesTheRgbaPathUnderIt) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  vesparo::test_support::TempFolder folder;
  const auto clip = MakeClip(folder.Path());
  std::string error;
  ASSERT_TRUE(WriteLossless(clip, folder.Path() / "planar.mkv", true, &error)) << error;
  ASSERT_TRUE(WriteLossless(clip, folder.Path() / "rgba.mkv", false, &error)) << error;
  const auto before = DecodeYuv(clip);
  const auto planar = DecodeYuv(folder.Path() / "planar.mkv");
  ASSERT_EQ(before.size(), 10u);
  ASSERT_EQ(planar.size(), 10u);
  for (int i : {0, 1, 2, 7, 8, 9}) EXPECT_TRUE(planar[i] == before[i]) << "frame " << i << " outside the title";
  // Under the title: the luma rows above and below the box's blocks (rows 20 to 51) are the clip's.
  for (int i = 3; i <= 6; ++i) {
    EXPECT_EQ(planar[i].substr(0, 20 * kWidth), before[i].substr(0, 20 * kWidth)) << "frame " << i;
    EXPECT_EQ(planar[i].substr(52 * kWidth, (kHeight - 52) * kWidth),
              before[i].substr(52 * kWidth, (kHeight - 52) * kWidth))
        << "frame " << i;
    EXPECT_NE(planar[i], before[i]) << "frame " << i << " has no title";
  }

  // Under the box, against the RGBA path (ffmpeg's own conversions both ways), in RGB: each
  // channel's mean within one level, and nine in ten samples within four.
  const auto ours = vesparo::test_support::DecodeRgb(folder.Path() / "planar.mkv", kWidth, kHeight, "bt709", "tv");
  const auto theirs = vesparo::test_support::DecodeRgb(folder.Path() / "rgba.mkv", kWidth, kHeight, "bt709", "tv");
  ASSERT_EQ(ours.size(), 10u);
  ASSERT_EQ(theirs.size(), 10u);
  double sums[2][3] = {{0, 0, 0}, {0, 0, 0}};
  int samples = 0, near = 0;
  for (int y = 21; y <= 50; ++y)
    for (int x = 31; x <= 110; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3 + c;
        sums[0][c] += ours[4][at];
        sums[1][c] += theirs[4][at];
        ++samples;
        near += std::abs(ours[4][at] - theirs[4][at]) <= 4;
      }
  for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(sums[0][c] - sums[1][c]) / (samples / 3.0), 1.0) << "channel " << c;
  EXPECT_GE(near, samples * 9 / 10);
}

// The whole command over a 4:2:0 clip, encoded losslessly: every frame before the title is the
// clip's own, byte for byte.
TEST(RenderToolOverYuv420, FramesBeforeTheTitleKeepTheClipsBytes) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  vesparo::test_support::TempFolder folder;
  const auto clip = MakeClip(folder.Path());
  const auto title = vesparo::test_support::WriteTextFile(
      folder.Path() / "title.json",
      R"({"text": {"lines": ["Over"], "size": 20}, "effect": {"name": "fade", "duration": 0.3}})");
  const auto out = folder.Path() / "out.mp4";
  const auto run =
      vesparo::test_support::RunRenderTool({title.string(), "--over", clip.string(), "--start", "0.6", "--crf", "0",
                                            "--preset", "ultrafast", "-o", out.string(), "-q"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto before = DecodeYuv(clip);
  const auto after = DecodeYuv(out);
  ASSERT_EQ(before.size(), 10u);
  ASSERT_EQ(after.size(), 10u);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(after[i] == before[i]) << "frame " << i << " before the title";
  bool drawn = false;
  for (int i = 6; i < 9; ++i) drawn = drawn || after[i] != before[i];
  EXPECT_TRUE(drawn) << "the title is not in the frames";
}

}  // namespace
