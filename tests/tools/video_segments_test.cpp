// A long video rendered in parts (--segment K/N) and joined again (--join-segments N): the parts
// cut on whole seconds, and the joined file frame for frame the video rendered whole on one
// machine: every decoded frame, its time and its duration the same (ffmpeg's framemd5).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/render_tool_run.h"
#include "tools/media/video_segments.h"

namespace {

using vesparo::render::FramesOfSegment;
using vesparo::render::SegmentCut;
using vesparo::test_support::HaveFfmpeg;
using vesparo::test_support::RunProgram;
using vesparo::test_support::RunRenderTool;
using vesparo::test_support::SkipOrFailForMissingTool;
using vesparo::test_support::WriteTextFile;

// ---- Where the cuts fall: on whole seconds, shared as evenly as whole seconds go.

struct CutCase {
  const char* name;
  int frames;
  double rate;
  int parts;
  std::vector<int> firstFrames;  // each part's first frame; the last part ends at the last frame
};

class SegmentCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(SegmentCuts, FallOnWholeSeconds) {
  const CutCase& c = GetParam();
  int end = c.frames;
  for (int part = c.parts - 1; part >= 0; --part) {
    const auto frames = FramesOfSegment(c.frames, c.rate, SegmentCut{part, c.parts});
    ASSERT_TRUE(frames) << frames.Error().message;
    EXPECT_EQ(frames->first, c.firstFrames[static_cast<std::size_t>(part)]) << "part " << part;
    EXPECT_EQ(frames->end, end) << "part " << part;
    end = frames->first;
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, SegmentCuts,
                         ::testing::Values(
                             // 6 seconds at 30 fps in 3 parts of 2 seconds.
                             CutCase{"even", 180, 30.0, 3, {0, 60, 120}},
                             // 4 seconds at 25 in 3: seconds 0, 1 and 2 to 4.
                             CutCase{"uneven", 100, 25.0, 3, {0, 25, 50}},
                             // 5.2 seconds begun as 6 at 25: the last part takes the begun second.
                             CutCase{"begun second", 130, 25.0, 2, {0, 75}},
                             // 150 frames at 30000/1001 fps begin 5 seconds (the last at 4.97 s); in 3 parts seconds 0,
                             // 1 and 3, second 3 shown first by frame 90 (3.003 s, frame 89 being at 2.970 s).
                             CutCase{"ntsc", 150, 30000.0 / 1001.0, 3, {0, 30, 90}},
                             CutCase{"ntsc halves", 150, 30000.0 / 1001.0, 2, {0, 60}},
                             // A part a second: one machine a second.
                             CutCase{"one second each", 40, 10.0, 4, {0, 10, 20, 30}}),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST(SegmentCuts, MorePartsThanSecondsIsBadInput) {
  const auto frames = FramesOfSegment(180, 30.0, SegmentCut{0, 7});
  ASSERT_FALSE(frames);
  EXPECT_NE(frames.Error().message.find("6 seconds begun"), std::string::npos) << frames.Error().message;
}

// ---- Rendered in parts and joined, against the whole.

std::string FrameDigests(const std::filesystem::path& video) {
  std::string lines;
  RunProgram(
      {"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + video.string(), "-map", "0:v", "-f", "framemd5", "pipe:1"},
      &lines);
  // The header names the input file; the frames' lines follow it.
  std::string frames;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    if (lines[at] != '#') frames += lines.substr(at, end - at + 1);
    at = end + 1;
  }
  return frames;
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

struct JoinCase {
  const char* name;
  const char* extension;
  const char* codec;
  const char* rate;  // the title's frame rate, as written in its file
  int frames;        // the title's frames at that rate
  int parts;
  // ProRes codes every frame on its own: the plain render is cut cleanly too.
  bool plainRenderEqual;
};

class SegmentsJoined : public ::testing::TestWithParam<JoinCase> {
 protected:
  vesparo::test_support::TempFolder m_folder;
};

TEST_P(SegmentsJoined, DecodeAsTheWholeVideo) {
  if (!HaveFfmpeg()) return SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const JoinCase& c = GetParam();
  const auto folder = m_folder.Path();
  // A roll moves the text every frame, so that a frame out of place or coded from another shows.
  const auto title = WriteTextFile(folder / "roll.json",
                                   std::string(R"({"text": {"lines": ["one", "two", "three", "four"], "size": 18},
      "effect": {"name": "roll-up", "duration": 5.5}, "frame": {"size": [192, 108], "rate": )") +
                                       c.rate + "}}");
  const std::string extension = c.extension;
  const auto whole = folder / ("whole" + extension);
  const auto joined = folder / ("long" + extension);
  std::vector<std::string> codec = {"--codec", c.codec};
  if (std::string(c.codec) != "prores") codec.insert(codec.end(), {"--crf", "20"});
  auto args = [&](std::vector<std::string> more) {
    std::vector<std::string> all = {title.string(), "-q"};
    all.insert(all.end(), codec.begin(), codec.end());
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  ASSERT_EQ(RunRenderTool(args({"-o", whole.string(), "--segment", "0/1"})).status, 0);
  for (int part = 0; part < c.parts; ++part) {
    const auto run =
        RunRenderTool(args({"-o", joined.string(), "--segment", std::to_string(part) + "/" + std::to_string(c.parts)}));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(
        folder / ("long.segment-" + std::to_string(part) + "-of-" + std::to_string(c.parts) + extension)));
  }
  EXPECT_FALSE(std::filesystem::exists(joined)) << "a part is written beside the output, not as it";
  const auto join = RunRenderTool({"-o", joined.string(), "--join-segments", std::to_string(c.parts), "-q"});
  ASSERT_EQ(join.status, 0) << join.errors;

  const std::string expected = FrameDigests(whole);
  EXPECT_EQ(LineCount(expected), c.frames);
  EXPECT_EQ(FrameDigests(joined), expected);
  if (c.plainRenderEqual) {
    const auto plain = folder / ("plain" + extension);
    ASSERT_EQ(RunRenderTool(args({"-o", plain.string()})).status, 0);
    EXPECT_EQ(FrameDigests(plain), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, SegmentsJoined,
                         // 5.5 seconds: 165 frames at 30 and at 30000/1001 fps, 137.5 begun as 138 at 25, 132 at 24.
                         ::testing::Values(JoinCase{"h264", ".mp4", "h264", "30", 165, 3, false},
                                           JoinCase{"h264_ntsc", ".mp4", "h264", "29.97", 165, 4, false},
                                           JoinCase{"h264_25", ".mp4", "h264", "25", 138, 4, false},
                                           JoinCase{"h265", ".mkv", "h265", "25", 138, 2, false},
                                           JoinCase{"h265_4", ".mkv", "h265", "25", 138, 4, false},
                                           JoinCase{"prores", ".mov", "prores", "24", 132, 3, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Over a clip: each part decodes only its own seconds of the clip (from a keyframe before
// them), and the join copies the clip's audio whole.

struct OverCase {
  const char* name;
  std::vector<std::string> clip;  // ffmpeg's arguments making the clip, before its file
  const char* clipName;
  const char* extension;
  const char* codec;
  bool subtitles;  // subtitles in a style over the clip, else a title
  int frames;      // the clip's
  int parts;
  // The sound's packets are the clip's as they are; else (ADTS headers taken off for .mkv, times
  // from 0) the whole render's.
  bool clipsOwnPackets = true;
};

// The packets of a file's audio, copied: their times, sizes and digests.
std::string AudioDigests(const std::filesystem::path& file) {
  std::string lines;
  RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + file.string(), "-map", "0:a", "-c", "copy", "-f",
              "framemd5", "pipe:1"},
             &lines);
  std::string packets;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    if (lines[at] != '#') packets += lines.substr(at, end - at + 1);
    at = end + 1;
  }
  return packets;
}

class SegmentsOverAClip : public ::testing::TestWithParam<OverCase> {
 protected:
  vesparo::test_support::TempFolder m_folder;
};

TEST_P(SegmentsOverAClip, JoinAsTheWholeWithTheClipsAudio) {
  if (!HaveFfmpeg()) return SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const OverCase& c = GetParam();
  const auto folder = m_folder.Path();
  const auto clip = folder / c.clipName;
  std::vector<std::string> make = c.clip;
  make.push_back("file:" + clip.string());
  ASSERT_EQ(vesparo::test_support::RunFfmpeg(make), "");
  // A roll, or a cue on screen across the cut, changes every frame it is on.
  std::vector<std::string> titles;
  if (c.subtitles) {
    const auto cues = WriteTextFile(folder / "cues.srt",
                                    "1\n00:00:01,000 --> 00:00:03,500\nFirst line\n\n"
                                    "2\n00:00:03,800 --> 00:00:06,000\nSecond, over the cut\n");
    const auto style = WriteTextFile(folder / "style.json", R"({"text": {"size": 20}})");
    titles = {"--subtitles", cues.string(), "--style", style.string()};
  } else {
    titles = {WriteTextFile(folder / "roll.json", R"({"text": {"lines": ["one", "two", "three", "four"], "size": 18},
        "effect": {"name": "roll-up", "duration": 9}})")
                  .string(),
              "--start", "0.5"};
  }
  const std::string extension = c.extension;
  const auto whole = folder / ("whole" + extension);
  const auto joined = folder / ("long" + extension);
  auto args = [&](std::vector<std::string> more) {
    std::vector<std::string> all = titles;
    all.insert(all.end(), {"--over", clip.string(), "-q", "--codec", c.codec});
    if (std::string(c.codec) != "prores") all.insert(all.end(), {"--crf", "20"});
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const auto one = RunRenderTool(args({"-o", whole.string(), "--segment", "0/1"}));
  ASSERT_EQ(one.status, 0) << one.errors;
  for (int part = 0; part < c.parts; ++part) {
    const auto run =
        RunRenderTool(args({"-o", joined.string(), "--segment", std::to_string(part) + "/" + std::to_string(c.parts)}));
    ASSERT_EQ(run.status, 0) << run.errors;
  }
  EXPECT_FALSE(std::filesystem::exists(joined)) << "a part is written beside the output, not as it";
  const auto join =
      RunRenderTool({"-o", joined.string(), "--over", clip.string(), "--join-segments", std::to_string(c.parts), "-q"});
  ASSERT_EQ(join.status, 0) << join.errors;

  const std::string expected = FrameDigests(whole);
  EXPECT_EQ(LineCount(expected), c.frames) << "a frame of the clip each, none repeated or lost";
  EXPECT_EQ(FrameDigests(joined), expected);
  const std::string audio = AudioDigests(c.clipsOwnPackets ? clip : whole);
  EXPECT_GT(LineCount(audio), 0);
  EXPECT_EQ(AudioDigests(joined), audio);
  EXPECT_EQ(AudioDigests(whole), audio);
}

INSTANTIATE_TEST_SUITE_P(Clips, SegmentsOverAClip,
                         ::testing::Values(
                             // 10 s at 25 in 3 parts (seconds 0, 3 and 6): the last decodes from the keyframe at or
                             // before 3 s, keyframes every 37 frames and B-frames between.
                             OverCase{"h264_8bit_with_audio",
                                      {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=10", "-f", "lavfi",
                                       "-i", "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264",
                                       "-g", "37", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
                                      "clip.mp4",
                                      ".mp4",
                                      "h264",
                                      false,
                                      250,
                                      3},
                             // 8 s at 24000/1001 (192 frames), 10-bit 4:2:2, PCM sound kept as it is in .mov.
                             OverCase{
                                 "prores_10bit",
                                 {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=24000/1001:duration=8", "-f",
                                  "lavfi", "-i", "sine=frequency=300:sample_rate=48000:duration=8", "-c:v", "prores_ks",
                                  "-profile:v", "3", "-pix_fmt", "yuv422p10le", "-c:a", "pcm_s16le", "-shortest"},
                                 "clip.mov",
                                 ".mov",
                                 "prores",
                                 false,
                                 192,
                                 3},
                             // An MPEG transport stream, whose seek searches the file for a time, and whose video
        // starts 21 ms after its sound: 12 s in 4 parts into .mkv.
        OverCase{"transport_stream_late_video",
                 {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=12", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=48000:duration=12", "-c:v", "libx264", "-g", "50", "-pix_fmt",
                  "yuv420p", "-c:a", "aac", "-shortest"},
                 "clip.ts",
                 ".mkv",
                 "h264",
                 false,
                 300,
                 4,
                 false},
        // The cut at 5 s falls inside the second cue.
                             OverCase{"subtitles_over_a_clip",
                                      {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=10", "-f", "lavfi",
                                       "-i", "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264",
                                       "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
                                      "clip.mp4",
                                      ".mp4",
                                      "h264",
                                      true,
                                      250,
                                      2}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- What is refused, said before anything is written.

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;  // after the title; "{dir}" is the test's folder
  const char* message;            // a part of the message
};

class SegmentRefusals : public ::testing::TestWithParam<RefusalCase> {
 protected:
  vesparo::test_support::TempFolder m_folder;
};

TEST_P(SegmentRefusals, AreBadInput) {
  const RefusalCase& c = GetParam();
  const auto folder = m_folder.Path();
  const auto title = WriteTextFile(folder / "t.json", R"({"text": {"lines": ["a"]}, "effect": {"name": "fade",
      "duration": 3}, "frame": {"size": [64, 36], "rate": 10}})");
  std::vector<std::string> args;
  for (std::string arg : c.args) {
    if (arg == "{title}") arg = title.string();
    if (const std::size_t at = arg.find("{dir}"); at != std::string::npos) arg.replace(at, 5, folder.string());
    args.push_back(arg);
  }
  const auto run = RunRenderTool(args);
  EXPECT_EQ(run.status, 2) << run.errors;
  EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename(), "t.json") << "written: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Refused, SegmentRefusals,
    ::testing::Values(
        RefusalCase{"not_k_of_n", {"{title}", "-o", "{dir}/v.mp4", "--segment", "3/3"}, "expected K/N"},
        RefusalCase{"too_many_parts", {"{title}", "-o", "{dir}/v.mp4", "--segment", "0/4"}, "into 4 parts"},
        RefusalCase{"png", {"{title}", "-o", "{dir}/v.png", "--segment", "0/2"}, "applies to a video output"},
        RefusalCase{"vp9", {"{title}", "-o", "{dir}/v.webm", "--segment", "0/2"}, "vp9"},
        RefusalCase{"missing_part", {"-o", "{dir}/v.mp4", "--join-segments", "2"}, "v.segment-0-of-2.mp4"},
        RefusalCase{"join_with_title", {"{title}", "-o", "{dir}/v.mp4", "--join-segments", "2"}, "it takes --output"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
