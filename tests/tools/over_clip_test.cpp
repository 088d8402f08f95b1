// A title over a clip: which frames the title is drawn over and which pass through untouched,
// failures of the decoder, the encoder and the probe (ffmpeg's own message, no output left), and
// the whole command over a clip that ffmpeg makes from its test sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "tests/support/ffmpeg_runs.h"
#include "tests/support/module_folder.h"
#include "tests/support/render_tool_run.h"
#include "tools/media/child_process.h"
#include "tools/media/clip_probe.h"
#include "tools/outputs/over_clip.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

using vesparo::test_support::RunRenderTool;

constexpr int kWidth = 8, kHeight = 4;
// Four bytes per pixel, as RGBA: 8 × 4 × 4 = 128 bytes a frame. The raw clip, the overlay's memset
// and the slicing of the output all use this size, so they must change together.
constexpr std::size_t kFrameBytes = kWidth * kHeight * 4;

// The names directly inside the folder, without descending into subfolders. They are sorted
// because directory_iterator gives no fixed order, and callers compare the whole list.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A stand-in for ffmpeg: as the decoder (output to pipe:1) it sends the clip file as it is, since
// the test's clip is raw frames already; as the encoder it copies its input into the output file.
// decoderFails or encoderFails make that role write a message and exit with an error instead.
std::filesystem::path FakeFfmpeg(const std::filesystem::path& folder, const std::string& decoderFails = "",
                                 const std::string& encoderFails = "") {
  const auto program = folder / "fake-ffmpeg";
  // The script's loop keeps the argument after the last -i that is not pipe:0 as the clip, and the
  // final argument as the output; a leading file: is stripped from both. The failure texts sit
  // inside single quotes, so they must not hold one themselves. A failing encoder first drains its
  // input, so that the writer meets the exit status and not a pipe closed early. The unnamed
  // stream closes at the end of this statement, so the script is complete on disk before anything
  // runs it.
  std::ofstream(program) << "#!/bin/sh\n"
                            "prev=; clip=; last=\n"
                            "for a; do [ \"$prev\" = -i ] && [ \"$a\" != pipe:0 ] && clip=$a; prev=$a; last=$a; done\n"
                            "if [ \"$last\" = pipe:1 ]; then\n"
                         << (decoderFails.empty() ? "" : "  echo '" + decoderFails + "' >&2; exit 1\n")
                         << "  exec cat \"${clip#file:}\"\n"
                            "fi\n"
                         << (encoderFails.empty() ? "" : "  cat > /dev/null; echo '" + encoderFails + "' >&2; exit 3\n")
                         << "cat > \"${last#file:}\"\n";
  // A newly written file has no execute bit, and without it the script could not be started as a
  // program.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

// frames raw frames, frame i filled with the byte i + 1.
std::filesystem::path RawClip(const std::filesystem::path& folder, int frames) {
  const auto clip = folder / "clip.raw";
  std::ofstream out(clip, std::ios::binary);
  // Each frame gets its own byte so that a lost, repeated or swapped frame shows. The span test
  // takes 0xA0 and above as title bytes, so clips used there must stay below 160 frames.
  for (int i = 0; i < frames; ++i) out << std::string(kFrameBytes, static_cast<char>(i + 1));
  return clip;
}

// first is the zero-based clip frame where the title begins and count is how many frames it lasts;
// the span may run past the clip's end. The container is fixed whatever the target's extension,
// which the fake ffmpeg does not mind, as it copies bytes and ignores the other options.
vesparo::render::OverClipJob Job(const std::filesystem::path& target, const std::filesystem::path& ffmpeg,
                                 const std::filesystem::path& clip, int first, int count) {
  vesparo::render::OverClipJob job;
  job.video.target = target;
  job.video.ffmpeg = ffmpeg.string();
  job.clip = clip;
  job.width = kWidth;
  job.height = kHeight;
  job.rate = "10/1";
  job.video.container = "matroska";
  job.firstTitleFrame = first;
  job.titleFrames = count;
  return job;
}

// For runs that must go on to the clip's end or to a failure of their own.
const vesparo::render::StopCheck kNeverStop = [] { return false; };

struct SpanCase {
  // Becomes the suffix of the gtest case name, so it must be unique in its suite and hold only
  // letters, digits and underscores.
  const char* name;
  int first, count;         // the title's span in a clip of 10 frames
  std::vector<int> titled;  // the clip frames drawn over
};

class OverClipSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(OverClipSpan, DrawsOverItsSpanAndPassesTheRestThrough) {
  const SpanCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto ffmpeg = FakeFfmpeg(folder.Path());
  const auto clip = RawClip(folder.Path(), 10);
  // Records each index the overlay is called with, in order, so that a skipped, repeated or
  // clip-relative index is caught even if the bytes come out right.
  std::vector<int> titleIndices;
  const vesparo::render::TitleOverlay overlay = [&](int index, const vesparo::render::FrameInto& into) {
    titleIndices.push_back(index);
    EXPECT_TRUE(into.whole);  // RGBA frames are drawn into in place
    // The fill carries the title's own frame index: 0xA0 for its first frame, 0xA1 for the next,
    // up to 0xA9 when the title covers all 10 frames. That stays clear of the clip's bytes 1 to
    // 10.
    std::memset(into.target, 0xA0 + index, kFrameBytes);
    return vesparo::render::Status{};
  };
  std::vector<int> progress;
  const vesparo::render::Status failed =
      vesparo::render::WriteOverClip(Job(folder.Path() / "out.mkv", ffmpeg, clip, c.first, c.count), overlay,
                                     kNeverStop, [&](int done, int) { progress.push_back(done); });
  // A Status converts to true when it holds a failure, so the message is read only if there is
  // one.
  ASSERT_FALSE(failed) << failed->message;
  std::ifstream in(folder.Path() / "out.mkv", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This has to stop the test, since substr below throws when a frame would start past the end of
  // a short output.
  ASSERT_EQ(bytes.size(), 10 * kFrameBytes);
  std::vector<int> titled;
  for (int i = 0; i < 10; ++i) {
    const std::string frame = bytes.substr(i * kFrameBytes, kFrameBytes);
    // A titled frame is one byte throughout, at 0xA0 or above. A frame drawn over only in part
    // fails this and is then caught by the comparison with the clip's own bytes.
    const bool isTitled = std::count(frame.begin(), frame.end(), frame[0]) == static_cast<long>(kFrameBytes) &&
                          static_cast<unsigned char>(frame[0]) >= 0xA0;
    if (isTitled) {
      titled.push_back(i);
      // In the Middle case the title starts at clip frame 3, so clip frame 5 must hold 0xA0 + 2 =
      // 0xA2.
      EXPECT_EQ(static_cast<unsigned char>(frame[0]), 0xA0 + (i - c.first)) << "frame " << i;
    } else {
      EXPECT_EQ(frame, std::string(kFrameBytes, static_cast<char>(i + 1))) << "frame " << i << " was changed";
    }
  }
  EXPECT_EQ(titled, c.titled);
  std::vector<int> expectedIndices;
  for (int i : c.titled) expectedIndices.push_back(i - c.first);
  EXPECT_EQ(titleIndices, expectedIndices);
  // Progress is reported once for each clip frame, titled or not, even when the title never
  // appears.
  EXPECT_EQ(progress.size(), 10u);
}

// PastTheEnd asks for frames 8 to 12 of a clip that ends at 9, so only two are drawn. AfterTheEnd
// starts at 12, so the overlay must never be called and the clip still comes out whole.
INSTANTIATE_TEST_SUITE_P(Spans, OverClipSpan,
                         ::testing::Values(SpanCase{"Middle", 3, 4, {3, 4, 5, 6}},
                                           SpanCase{"FromTheStart", 0, 2, {0, 1}}, SpanCase{"PastTheEnd", 8, 5, {8, 9}},
                                           SpanCase{"AfterTheEnd", 12, 3, {}},
                                           SpanCase{"WholeClip", 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct FailureCase {
  const char* name;
  const char* decoderFails;
  const char* encoderFails;
  // When true, the path given for ffmpeg does not exist and the two failure texts go unused.
  bool missing;
  const char* message;
};

class OverClipFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OverClipFailure, ReportsFfmpegsMessageAndLeavesNoOutput) {
  const FailureCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  // The output gets a folder of its own, apart from the script and the clip, so the check for
  // emptiness also catches a partial or temporary file left beside the target.
  const auto out = folder.Path() / "out";
  std::filesystem::create_directory(out);
  const auto ffmpeg =
      c.missing ? folder.Path() / "no-such-ffmpeg" : FakeFfmpeg(folder.Path(), c.decoderFails, c.encoderFails);
  const auto clip = RawClip(folder.Path(), 4);
  // The overlay always succeeds, so the failure reported can come only from the child processes.
  const vesparo::render::TitleOverlay overlay = [&](int, const vesparo::render::FrameInto&) {
    return vesparo::render::Status{};
  };
  const vesparo::render::Status failed =
      vesparo::render::WriteOverClip(Job(out / "out.mp4", ffmpeg, clip, 1, 2), overlay, kNeverStop, [](int, int) {});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->kind, vesparo::render::FailureKind::kFailed);
  // Only a part of the message is matched, so wording around the exit status and ffmpeg's text may
  // vary.
  EXPECT_NE(failed->message.find(c.message), std::string::npos) << failed->message;
  EXPECT_TRUE(Names(out).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ffmpeg, OverClipFailure,
    ::testing::Values(FailureCase{"Missing", "", "", true, "--over needs ffmpeg, which was not found"},
                      FailureCase{"CannotDecode", "clip.raw: Invalid data found when processing input", "", false,
                                  "(exit status 1): clip.raw: Invalid data found when processing input"},
                      FailureCase{"CannotEncode", "", "Unknown encoder libnothing", false,
                                  "ffmpeg failed (exit status 3): Unknown encoder libnothing"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OverClip, StopsWhenAskedAndLeavesNoOutput) {
  vesparo::test_support::TempFolder folder;
  const auto ffmpeg = FakeFfmpeg(folder.Path());
  const auto clip = RawClip(folder.Path(), 6);
  int frames = 0;
  // True on the fourth call alone and false again afterwards, so the writer has to act on the
  // first true it gets. The clip's 6 frames leave work undone at that point.
  const vesparo::render::StopCheck stopAtThree = [&] { return frames++ == 3; };
  // The title span is empty, so the null overlay must not be called.
  const vesparo::render::Status failed = vesparo::render::WriteOverClip(
      Job(folder.Path() / "out.mkv", ffmpeg, clip, 0, 0), nullptr, stopAtThree, [](int, int) {});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->kind, vesparo::render::FailureKind::kInterrupted);
  EXPECT_EQ(failed->message, "interrupted");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.mkv"));
}

TEST(ClipProbe, ReadsTheFirstVideoStreamAndTheAudio) {
  vesparo::render::ClipInfo info;
  std::string error;
  // The audio stream comes first and must not be taken for the picture. The first video stream has
  // no usable average rate (0/0), so r_frame_rate has to serve, and the second video stream is
  // ignored.
  ASSERT_TRUE(vesparo::render::ParseProbeReport(
      R"({"streams": [{"codec_type": "audio", "codec_name": "aac"},
                      {"codec_type": "video", "width": 1280, "height": 720, "avg_frame_rate": "0/0", "r_frame_rate": "30000/1001"},
                      {"codec_type": "video", "width": 16, "height": 16, "avg_frame_rate": "5/1"}],
          "format": {"duration": "6.006000"}})",
      &info, &error))
      << error;
  EXPECT_EQ(info.width, 1280);
  EXPECT_EQ(info.RateText(), "30000/1001");
  // 6.006 s × 30000 ÷ 1001 is exactly 180 frames.
  EXPECT_EQ(info.ExpectedFrames(), 180);
  EXPECT_EQ(info.audioCodecs, std::vector<std::string>{"aac"});
  // In turn: no video stream, a zero width, no usable rate in either field, a width that is not a
  // number, and text that is not JSON.
  for (const char* bad :
       {R"({"streams": [{"codec_type": "audio"}]})",
        R"({"streams": [{"codec_type": "video", "width": 0, "height": 720, "avg_frame_rate": "25/1"}]})",
        R"({"streams": [{"codec_type": "video", "width": 64, "height": 64, "avg_frame_rate": "0/0"}]})",
        R"({"streams": [{"codec_type": "video", "width": "wide"}]})", "not json"}) {
    vesparo::render::ClipInfo other;
    EXPECT_FALSE(vesparo::render::ParseProbeReport(bad, &other, &error)) << bad;
  }
}

TEST(RenderToolOver, ChecksItsArgumentsAndItsPrograms) {
  vesparo::test_support::TempFolder folder;
  const auto title = folder.Path() / "title.json";
  // The title is valid, so each refusal below comes from the arguments or the programs.
  std::ofstream(title) << R"({"text": {"lines": ["Hi"]}})";
  const auto clip = RawClip(folder.Path(), 2);
  const std::string out = (folder.Path() / "out.mp4").string();
  // A still image cannot be the output of --over.
  EXPECT_EQ(
      RunRenderTool({title.string(), "--over", clip.string(), "-o", (folder.Path() / "out.png").string(), "-q"}).status,
      vesparo::render::kExitBadInput);
  // --start has a meaning only together with --over.
  EXPECT_EQ(RunRenderTool({title.string(), "--start", "2", "-o", out, "-q"}).status, vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({title.string(), "--over", clip.string(), "--start", "-1", "-o", out, "-q"}).status,
            vesparo::render::kExitBadInput);
  // The arguments are good here and the program is missing, so the status is that of a failed run,
  // not of bad input.
  EXPECT_EQ(RunRenderTool({title.string(), "--over", clip.string(), "-o", out, "-q", "--ffprobe",
                           (folder.Path() / "no-such-ffprobe").string()})
                .status,
            vesparo::render::kExitFailure);
  // None of the four runs may leave anything next to the two inputs.
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"clip.raw", "title.json"}));
}

// The mean absolute difference per byte, from 0 to 255. The frames should be of equal size and not
// empty: the sum stops at the shorter one but is divided by a's size, and an empty a gives NaN,
// which fails both the upper and the lower bound below.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double total = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) total += std::abs(static_cast<int>(a[i]) - b[i]);
  return total / static_cast<double>(a.size());
}

// Two seconds at 10 frames per second with a tone; a half-second title on an opaque magenta plate
// from second 1: frames 10 to 14 carry it, 9 and 15 do not.
TEST(RenderToolOver, DrawsOverTheSpanOfARealClipAndKeepsItsAudio) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  vesparo::test_support::TempFolder folder;
  const auto clip = folder.Path() / "clip.mkv";
  ASSERT_EQ(
      vesparo::test_support::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=2", "-f", "lavfi",
                                        "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                        "-c:a", "aac", "-shortest", "file:" + clip.string()}),
      "");
  const auto title = folder.Path() / "title.json";
  // At 10 frames per second the 0.5 s effect lasts 5 frames. The plate's constant envelope makes a
  // strong change expected from the first of them, while the text is still fading.
  std::ofstream(title) << R"({"text": {"lines": ["Over"], "size": 20}, "effect": {"name": "fade", "duration": 0.5},
                              "start": [0, 0, 160, 90],
                              "plate": {"envelope": "constant", "color": "#FF00FF", "alpha": 255}})";
  const auto out = folder.Path() / "out.mkv";
  ASSERT_EQ(RunRenderTool({title.string(), "--over", clip.string(), "--start", "1", "-o", out.string(), "-q"}).status,
            0);

  vesparo::render::ClipInfo info;
  std::string error;
  ASSERT_TRUE(vesparo::render::ProbeClip("ffprobe", out, &info, &error)) << error;
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 90);
  EXPECT_EQ(info.RateText(), "10/1");
  EXPECT_EQ(info.audioCodecs, std::vector<std::string>{"aac"});
  const auto before = vesparo::test_support::DecodeFrames(clip, 160, 90);
  const auto after = vesparo::test_support::DecodeFrames(out, 160, 90);
  // 2 s at 10 frames per second. The indices below reach 19, so a shorter list must stop the test
  // here.
  ASSERT_EQ(before.size(), 20u);
  ASSERT_EQ(after.size(), 20u);
  // The output has been encoded again, so untouched frames are held to a small difference and not
  // to equality. Frames 9 and 15 border the span and would show a title that starts early or ends
  // late.
  for (int i : {0, 9, 15, 19}) EXPECT_LT(MeanDifference(before[i], after[i]), 8.0) << "frame " << i;
  // The first, middle and last titled frames; the magenta plate moves them far beyond what
  // encoding does.
  for (int i : {10, 12, 14}) EXPECT_GT(MeanDifference(before[i], after[i]), 40.0) << "frame " << i;

  // A clip that is no video: ffprobe's own words, exit status 1, nothing written.
  const auto notVideo = folder.Path() / "not-video.mp4";
  std::ofstream(notVideo) << "not a video";
  const auto none = folder.Path() / "none.mp4";
  EXPECT_EQ(RunRenderTool({title.string(), "--over", notVideo.string(), "-o", none.string(), "-q"}).status,
            vesparo::render::kExitFailure);
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace
