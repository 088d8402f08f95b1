// Frame times: --at picks the frame nearest to the time (a tie goes to the later one), a time
// outside the effects or a --start past the clip's end is bad input naming the valid range, and a
// title that runs past the clip's end is a warning; a track's times are rounded and checked alike.
#include <gtest/gtest.h>

#include "tests/support/render_tool_run.h"
#include "tools/title/files/title_file.h"
#include "tools/title/timeline.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

// Every frame time of a 20-second roll at 25 frames per second is that frame, also where
// time × rate in floating point falls just below the whole number (1.16 × 25 = 28.999…).
TEST(RenderToolFrameTimes, AtEveryFrameTimeIsThatFrame) {
  const auto title = vesparo::render::ParseTitleFile(
      R"({"text": {"lines": ["a"]}, "effect": {"name": "roll-up", "duration": 20}, "frame": {"rate": 25}})", "t.json");
  ASSERT_TRUE(title) << title.Error().message;
  const vesparo::render::Timeline timeline =
      vesparo::render::Timeline::OfTitle(title->titles.front().document, title->frame.rate);
  ASSERT_EQ(timeline.FrameCount(), 500);
  int wrong = 0;
  for (int i = 0; i < 500; ++i) wrong += timeline.FrameAt(i / 25.0) != i ? 1 : 0;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(timeline.FrameAt(1.16), 29);
  EXPECT_EQ(timeline.FrameAt(0.02), 1);  // half way between frames 0 and 1
  EXPECT_EQ(timeline.FrameAt(0.019), 0);
  EXPECT_EQ(timeline.FrameAt(19.979), 499);
  EXPECT_EQ(timeline.FrameAt(19.98), std::nullopt);  // rounds to frame 500, past the last
  EXPECT_EQ(timeline.FrameAt(-0.001), std::nullopt);
}

TEST(RenderToolFrameTimes, AnAtOutsideTheEffectsIsBadInputWithTheRange) {
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "t.json", R"({"text": {"lines": ["a"]},
      "effect": {"name": "fade", "duration": 1}, "frame": {"size": [64, 36], "rate": 10}})");
  const auto run = RunRenderTool({title.string(), "-o", (folder.Path() / "out.png").string(), "--at", "5"});
  EXPECT_EQ(run.status, vesparo::render::kExitBadInput);
  EXPECT_NE(
      run.errors.find("--at: expected a time from 0 to 0.9 seconds (frames 0 to 9 at 10 frames per second), got 5"),
      std::string::npos)
      << run.errors;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.png"));
}

// A track of two half-second titles at 10 frames per second, the second starting as the first ends:
// frames 0 to 9, a time rounded to the nearest of them, and one outside them bad input with the range.
struct TrackAtCase {
  const char* at;
  int status;
};

class RenderToolTrackAt : public ::testing::TestWithParam<TrackAtCase> {};

TEST_P(RenderToolTrackAt, RoundsToAFrameOfTheTrack) {
  const TrackAtCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto track = WriteTextFile(folder.Path() / "track.json", R"({"frame": {"size": [64, 36], "rate": 10},
      "titles": [{"at": 0, "text": {"lines": ["a"]}, "effect": {"name": "fade", "duration": 0.5}},
                 {"at": 0.5, "text": {"lines": ["b"]}, "effect": {"name": "fade", "duration": 0.5}}]})");
  const auto out = folder.Path() / "out.png";
  const auto run = RunRenderTool({track.string(), "-o", out.string(), std::string("--at=") + c.at});
  EXPECT_EQ(run.status, c.status) << run.errors;
  EXPECT_EQ(std::filesystem::exists(out), c.status == 0);
  if (c.status != 0)
    EXPECT_NE(run.errors.find("--at: expected a time from 0 to 0.9 seconds (frames 0 to 9 at 10 frames per second), "
                              "got " +
                              std::string(c.at)),
              std::string::npos)
        << run.errors;
  else
    EXPECT_NE(run.errors.find("wrote " + out.string() + ": 1 frame of 64 x 36 at 10 fps in "), std::string::npos)
        << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Times, RenderToolTrackAt,
                         ::testing::Values(TrackAtCase{"0", 0}, TrackAtCase{"0.94", 0},          // frame 9, the last
                                           TrackAtCase{"0.95", vesparo::render::kExitBadInput},  // rounds to 10
                                           TrackAtCase{"-0.01", vesparo::render::kExitBadInput}));

// A clip of 8 seconds at 25 frames per second, as a stand-in ffprobe reports it.
std::filesystem::path FakeProbe(const std::filesystem::path& folder) {
  const auto probe = WriteTextFile(folder / "fake-ffprobe", R"(#!/bin/sh
echo '{"streams": [{"codec_type": "video", "width": 160, "height": 90, "avg_frame_rate": "25/1"}],
       "format": {"duration": "8.000000"}}'
)");
  std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
  return probe;
}

struct SpanCase {
  const char* name;
  const char* start;
  int status;
  const char* message;
};

class RenderToolTitleSpan : public ::testing::TestWithParam<SpanCase> {};

// --strict stops the run after its checks, before any ffmpeg is needed.
TEST_P(RenderToolTitleSpan, IsCheckedAgainstTheClip) {
  const SpanCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  const auto title = WriteTextFile(folder.Path() / "t.json", R"({"text": {"lines": ["a"], "size": 16},
      "effect": {"name": "fade", "duration": 3}})");
  const auto clip = WriteTextFile(folder.Path() / "clip.mp4", "a clip");
  const auto run = RunRenderTool({title.string(), "--over", clip.string(), "--start", c.start, "-o",
                                  (folder.Path() / "out.mp4").string(), "--ffprobe", FakeProbe(folder.Path()).string(),
                                  "--ffmpeg", (folder.Path() / "no-ffmpeg").string(), "--strict"});
  EXPECT_EQ(run.status, c.status) << run.errors;
  EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out.mp4"));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, RenderToolTitleSpan,
    ::testing::Values(
        SpanCase{"PastTheEnd", "20", vesparo::render::kExitBadInput,
                 "--start: expected a time within the clip, from 0 to 7.96 seconds, got 20"},
        SpanCase{"RunsPastTheEnd", "7", vesparo::render::kExitBadInput,
                 "warning: the title runs past the end of the clip (8 seconds): 50 of its 75 frames are not shown"},
        // Inside the clip: the checks pass and the run stops only for want of ffmpeg.
        SpanCase{"Within", "2", vesparo::render::kExitFailure, "needs ffmpeg, which was not found"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
