// Footage as cameras and editors make it, under a title: each row builds a short, small clip with
// ffmpeg (and damages it where the row is about damage), runs the tool over it, and checks the
// property that came in against what went out: the output's stream as ffprobe reports it, the
// tool's exit status and messages, and the frames after the title's span against the clip's own
// frames as ffmpeg itself decodes and shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "tests/support/ffmpeg_runs.h"
#include "tests/support/module_folder.h"
#include "tests/support/render_tool_run.h"
#include "tools/media/clip_frame_times.h"
#include "tools/media/clip_probe.h"

namespace {

using vesparo::test_support::RunProgram;
using vesparo::test_support::RunRenderTool;

struct FootageCase {
  const char* name;
  // The programs that make the clip, run in order; "{dir}" stands for the test's folder.
  std::vector<std::vector<std::string>> make;
  const char* clip;                   // the clip's file name in the folder
  const char* output;                 // the output's file name
  std::vector<std::string> options;   // more options for the tool
  int status;                         // the tool's exit status
  std::vector<std::string> messages;  // each in the tool's standard error
  const char* entries;                // ffprobe's entries of the output's picture stream...
  const char* probed;                 // ...and the lines they must be, exactly
  // The mean difference per byte allowed between the output's frames after the title and the
  // clip's frames as ffmpeg shows them (turned upright by ffmpeg itself); negative: not compared.
  double tolerance;
  // The output's audio codecs as ffprobe names them, one a line (empty: not checked).
  const char* audio = "";
  // When set, the frames after the title's span are also compared at this pixel format (the
  // clip's own depth and layout), and must be the clip's samples exactly.
  const char* native = "";
  // More checks of the clip and the output, such as the levels of a ramp; null for none.
  void (*check)(const std::filesystem::path& clip, const std::filesystem::path& output) = nullptr;
  // The title's plate colour, when not magenta.
  const char* plate = "#FF00FF";
  // The width and height of the title's magenta plate in the output's first frame, in stored
  // pixels, within half a pixel (0: not checked); see PlateSize.
  double plateWidth = 0.0, plateHeight = 0.0;
  // ffprobe's entries of the output's first picture frame and the lines they must be (empty: not checked).
  const char* firstFrame = "";
  const char* frameProbed = "";
  // ffprobe's entries of every stream and the file, and the lines they must be (empty: not checked).
  const char* fileEntries = "";
  const char* fileProbed = "";
  // The frames are compared as stored, each once at its own time (a clip that starts late or whose
  // rate varies), rather than at the clip's rate as ffmpeg shows them, and the output's frames have
  // the clip's times.
  bool ownTimes = false;
};

// A video's frames decoded by ffmpeg at a pixel format, all in one string: at the video's rate, or
// with stored set each frame once as it is stored.
std::string RawFrames(const std::filesystem::path& video, const std::string& pixelFormat, bool stored = false) {
  std::vector<std::string> arguments = {"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + video.string()};
  if (stored) arguments.insert(arguments.end(), {"-fps_mode", "passthrough"});
  arguments.insert(arguments.end(), {"-f", "rawvideo", "-pix_fmt", pixelFormat, "pipe:1"});
  std::string frames;
  RunProgram(arguments, &frames);
  return frames;
}

// The 16-bit samples of one plane of a frame (planes of width × height, 2 bytes a sample).
std::vector<int> Plane16(const std::string& frames, std::size_t frameBytes, int frame, int plane, int width,
                         int height) {
  std::vector<int> samples(static_cast<std::size_t>(width) * height);
  const std::size_t start = frameBytes * frame + static_cast<std::size_t>(plane) * samples.size() * 2;
  for (std::size_t i = 0; i < samples.size() && start + 2 * i + 1 < frames.size(); ++i)
    samples[i] =
        static_cast<unsigned char>(frames[start + 2 * i]) | static_cast<unsigned char>(frames[start + 2 * i + 1]) << 8;
  return samples;
}

std::string InFolder(std::string text, const std::filesystem::path& folder) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
    text.replace(at, 5, folder.string());
  return text;
}

double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 1e9;
  double total = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(static_cast<int>(a[i]) - b[i]);
  return total / static_cast<double>(a.size());
}

int ProbedNumber(const std::string& report, const std::string& key) {
  const std::size_t at = report.find(key + "=");
  return at == std::string::npos ? 0 : std::atoi(report.c_str() + at + key.size() + 1);
}

// ffprobe's lines for a video's entries: of every stream and the file, or with frames of the first
// picture frame only.
std::string ProbeFile(const std::filesystem::path& video, const std::string& entries, bool firstFrame) {
  std::vector<std::string> arguments = {"ffprobe", "-v", "error"};
  if (firstFrame) arguments.insert(arguments.end(), {"-select_streams", "v:0", "-read_intervals", "%+#1"});
  arguments.insert(arguments.end(),
                   {"-show_entries", entries, "-of", "default=noprint_wrappers=1", "file:" + video.string()});
  std::string lines;
  RunProgram(arguments, &lines);
  // Only the first frame's lines.
  if (firstFrame) {
    const auto count = std::count(entries.begin(), entries.end(), ',') + 1;
    std::size_t at = 0;
    for (long entry = 0; entry < count && at < lines.size(); ++entry) at = lines.find('\n', at) + 1;
    lines = lines.substr(0, at);
  }
  return lines;
}

// The plate's extent along its second row and its second column, in pixels of the frame: each
// pixel counts as much as its green is taken from the background's (the last pixel's) towards the
// plate's none, so that edges the encoder's chroma shares with a neighbour still add up to the
// plate's own width (its text, drawn in the middle, stays out of both lines).
std::pair<double, double> PlateSize(const std::vector<std::uint8_t>& frame, int width, int height) {
  const auto green = [&](int x, int y) { return frame[(static_cast<std::size_t>(y) * width + x) * 4 + 1]; };
  const double background = green(width - 1, height - 1);
  const auto covered = [&](int x, int y) { return std::clamp((background - green(x, y)) / background, 0.0, 1.0); };
  double across = 0.0, down = 0.0;
  for (int x = 0; x < width; ++x) across += covered(x, 1);
  for (int y = 0; y < height; ++y) down += covered(1, y);
  return {across, down};
}

// The times of a video's frames, in the order they are shown, one a line.
std::string FrameTimes(const std::filesystem::path& video) {
  std::string lines;
  RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time", "-of", "csv=p=0",
              "file:" + video.string()},
             &lines);
  std::vector<std::string> times;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) times.push_back(line);
  std::sort(times.begin(), times.end(),
            [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
  std::string sorted;
  for (const std::string& time : times) sorted += time + "\n";
  return sorted;
}

void PrintTo(const FootageCase& c, std::ostream* out) { *out << c.name; }

class OverClipFootage : public ::testing::TestWithParam<FootageCase> {};

TEST_P(OverClipFootage, ComesBackAsStated) {
  if (!vesparo::test_support::HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  const FootageCase& c = GetParam();
  vesparo::test_support::TempFolder folder;
  for (const std::vector<std::string>& step : c.make) {
    std::vector<std::string> arguments;
    for (const std::string& argument : step) arguments.push_back(InFolder(argument, folder.Path()));
    if (arguments.front() == "ffmpeg") arguments.insert(arguments.begin() + 1, {"-v", "error", "-y", "-nostdin"});
    std::string errors;
    ASSERT_EQ(RunProgram(arguments, nullptr, &errors), 0) << errors;
  }
  // A title on an opaque plate over the first 0.2 seconds (two frames at 10 per second).
  const auto title = folder.Path() / "title.json";
  std::ofstream(title) << R"({"text": {"lines": ["T"], "size": 12}, "effect": {"name": "fade", "duration": 0.2},
                              "start": [0, 0, 40, 20],
                              "plate": {"envelope": "constant", "color": ")"
                       << c.plate << R"(", "alpha": 255}})";
  const auto clip = folder.Path() / c.clip;
  const auto out = folder.Path() / c.output;
  std::vector<std::string> args = {title.string(), "--over", clip.string(), "-o", out.string()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const vesparo::test_support::ToolRun run = RunRenderTool(args);
  ASSERT_EQ(run.status, c.status) << run.errors;
  for (const std::string& message : c.messages)
    EXPECT_NE(run.errors.find(message), std::string::npos) << "no \"" << message << "\" in: " << run.errors;
  if (c.status != 0) {
    EXPECT_FALSE(std::filesystem::exists(out));
    return;
  }
  EXPECT_EQ(vesparo::test_support::ProbePicture(out, c.entries), c.probed);
  if (*c.audio != 0) {
    std::string codecs;
    RunProgram({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_name", "-of",
                "csv=p=0", "file:" + out.string()},
               &codecs);
    EXPECT_EQ(codecs, c.audio);
  }
  if (*c.firstFrame != 0) {
    EXPECT_EQ(ProbeFile(out, c.firstFrame, true), c.frameProbed);
  }
  if (*c.fileEntries != 0) {
    EXPECT_EQ(ProbeFile(out, c.fileEntries, false), c.fileProbed);
  }
  const std::string size = vesparo::test_support::ProbePicture(out, "stream=width,height");
  const int width = ProbedNumber(size, "width"), height = ProbedNumber(size, "height");
  // The summary counts the frames stored, each once (none repeated to fill a late start or a gap).
  const std::vector<std::string> stored = {"-fps_mode", "passthrough"};
  const auto written = vesparo::test_support::DecodeFrames(out, width, height, {}, stored);
  if (c.plateWidth > 0) {
    ASSERT_FALSE(written.empty());
    const auto [plateWidth, plateHeight] = PlateSize(written.front(), width, height);
    EXPECT_NEAR(plateWidth, c.plateWidth, 0.5);
    EXPECT_NEAR(plateHeight, c.plateHeight, 0.5);
  }
  // The summary counts the frames the output holds.
  const std::size_t summary = run.errors.find("vesparo-render: wrote ");
  if (summary != std::string::npos) {
    const std::size_t count = run.errors.find(": ", summary + 22);
    ASSERT_NE(count, std::string::npos) << run.errors;
    EXPECT_EQ(std::atoi(run.errors.c_str() + count + 2), static_cast<int>(written.size())) << run.errors;
  }
  if (c.check != nullptr) c.check(clip, out);
  if (*c.native != 0) {
    const std::string in = RawFrames(clip, c.native, c.ownTimes), back = RawFrames(out, c.native, c.ownTimes);
    ASSERT_EQ(in.size(), back.size());
    ASSERT_GT(written.size(), 2u);
    const std::size_t frameBytes = in.size() / written.size();
    for (std::size_t i = 2; i < written.size(); ++i)
      EXPECT_TRUE(in.compare(i * frameBytes, frameBytes, back, i * frameBytes, frameBytes) == 0)
          << "frame " << i << " at " << c.native;
  }
  if (c.ownTimes) {
    EXPECT_EQ(FrameTimes(out), FrameTimes(clip));
  }
  if (c.tolerance < 0) return;
  const std::vector<std::string> timing = c.ownTimes ? stored : std::vector<std::string>{};
  const auto compared = vesparo::test_support::DecodeFrames(out, width, height, {}, timing);
  const auto shown = vesparo::test_support::DecodeFrames(clip, width, height, {}, timing);
  ASSERT_EQ(compared.size(), shown.size());
  ASSERT_GT(shown.size(), 2u);
  for (std::size_t i = 2; i < shown.size(); ++i)
    EXPECT_LE(MeanDifference(shown[i], compared[i]), c.tolerance) << "frame " << i;
}

// A landscape clip, 160 × 90 at 10 frames per second for one second, in the pixel format given.
std::vector<std::string> Landscape(const std::string& pixelFormat, const std::string& file,
                                   const std::vector<std::string>& codec = {"-c:v", "libx264", "-crf", "0"}) {
  std::vector<std::string> arguments = {
      "ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=1", "-pix_fmt", pixelFormat};
  arguments.insert(arguments.end(), codec.begin(), codec.end());
  arguments.push_back("file:{dir}/" + file);
  return arguments;
}

// The clip turned by a rotate tag, as a phone writes it, the picture stream copied.
std::vector<std::string> Turned(const std::string& degrees, const std::string& from = "land.mp4",
                                const std::string& to = "clip.mp4") {
  return {"ffmpeg", "-i", "file:{dir}/" + from, "-c", "copy", "-metadata:s:v", "rotate=" + degrees, "file:{dir}/" + to};
}

// A clip of 10-bit samples drawn by geq (lum, cb and cr expressions), 10 frames a second for one
// second, in the pixel format given, encoded as given.
std::vector<std::string> Drawn(const std::string& size, const std::string& pixelFormat, const std::string& expressions,
                               const std::vector<std::string>& codec, const std::string& file) {
  std::vector<std::string> arguments = {
      "ffmpeg", "-f", "lavfi", "-i",
      "nullsrc=size=" + size + ":rate=10:duration=1,format=" + pixelFormat + ",geq=" + expressions};
  arguments.insert(arguments.end(), codec.begin(), codec.end());
  arguments.push_back("file:{dir}/" + file);
  return arguments;
}

// A ramp of every 10-bit limited-range luma level from 64 up, one a column: ProRes keeps all
// 876 of them (through 8 bits there would be 220).
void KeepsTheRamp(const std::filesystem::path&, const std::filesystem::path& output) {
  const std::string frames = RawFrames(output, "yuv422p10le");
  const std::size_t frameBytes = 876 * 32 * 2 * 2;
  ASSERT_EQ(frames.size(), frameBytes * 10);
  const std::vector<int> luma = Plane16(frames, frameBytes, 5, 0, 876, 32);
  const std::set<int> levels(luma.begin() + 25 * 876, luma.begin() + 26 * 876);
  EXPECT_EQ(levels.size(), 876u);
  EXPECT_EQ(*levels.begin(), 64);
  EXPECT_EQ(*levels.rbegin(), 939);
}

// Sub-black (30) on the left, super-white (1000) on the right stay where they are.
void KeepsSuperWhiteAndSubBlack(const std::filesystem::path&, const std::filesystem::path& output) {
  const std::string frames = RawFrames(output, "yuv420p10le");
  const std::size_t frameBytes = 160 * 90 * 3;
  ASSERT_EQ(frames.size(), frameBytes * 10);
  const std::vector<int> luma = Plane16(frames, frameBytes, 5, 0, 160, 90);
  EXPECT_EQ(luma[50 * 160 + 10], 30);
  EXPECT_EQ(luma[50 * 160 + 150], 1000);
}

// The side data of a video's first frame, as ffprobe reports it, less the encoder's own messages.
std::string FirstFrameSideData(const std::filesystem::path& video) {
  std::string report;
  RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1", "-show_frames",
              "-show_entries", "frame=side_data_list", "-of", "compact", "file:" + video.string()},
             &report);
  std::string kept;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Mastering display") != std::string::npos || line.find("Content light") != std::string::npos)
      kept += line.substr(line.find("side_data_type=")) + "\n";
  return kept;
}

// The luma inside the title's white plate (40 × 20 at the top left) of the first frame, 10 bits.
int PlateLuma(const std::filesystem::path& output) {
  const std::string frames = RawFrames(output, "yuv420p10le");
  return Plane16(frames, 160 * 90 * 3, 0, 0, 160, 90)[10 * 160 + 30];
}

// A PQ clip keeps its mastering display and light levels, and the title's white is graphics white:
// 203 nits, 0.5807 of PQ's signal, 64 + 876 × 0.5807 = 573 in 10 bits.
void KeepsHdrMetadataAndGraphicsWhiteInPq(const std::filesystem::path& clip, const std::filesystem::path& output) {
  const std::string metadata = FirstFrameSideData(clip);
  EXPECT_NE(metadata.find("max_luminance=10000000/10000"), std::string::npos) << metadata;
  EXPECT_NE(metadata.find("max_content=1000|max_average=400"), std::string::npos) << metadata;
  EXPECT_EQ(FirstFrameSideData(output), metadata);
  EXPECT_EQ(PlateLuma(output), 573);
}

// --graphics-white 100 puts white at PQ's 100 nits, 0.5081 of its signal: 64 + 876 × 0.5081 = 509.
void WhiteAtAHundredNitsInPq(const std::filesystem::path&, const std::filesystem::path& output) {
  EXPECT_EQ(PlateLuma(output), 509);
}

// HLG puts graphics white at 75 % of the signal: 64 + 876 × 0.75 = 721.
void GraphicsWhiteInHlg(const std::filesystem::path&, const std::filesystem::path& output) {
  EXPECT_EQ(PlateLuma(output), 721);
}

// The clip's alpha (a ramp across) comes back exactly after the title; under its opaque plate
// (40 × 20 at the top left) the alpha is full.
void KeepsTheAlpha(const std::filesystem::path& clip, const std::filesystem::path& output) {
  const std::string in = RawFrames(clip, "yuva444p10le"), out = RawFrames(output, "yuva444p10le");
  const std::size_t frameBytes = 160 * 90 * 4 * 2;
  ASSERT_EQ(out.size(), frameBytes * 10);
  ASSERT_EQ(in.size(), out.size());
  EXPECT_EQ(Plane16(in, frameBytes, 5, 3, 160, 90), Plane16(out, frameBytes, 5, 3, 160, 90));
  const std::vector<int> under = Plane16(out, frameBytes, 1, 3, 160, 90);
  EXPECT_EQ(under[10 * 160 + 20], 1023);
  EXPECT_EQ(under[60 * 160 + 100], Plane16(in, frameBytes, 1, 3, 160, 90)[60 * 160 + 100]);
}

// A video's frames as yuva420p, VP9 decoded by libvpx (ffmpeg's own decoder drops VP9's alpha).
std::string Yuva420Frames(const std::filesystem::path& video) {
  std::vector<std::string> arguments = {"ffmpeg", "-v", "error", "-nostdin"};
  if (video.extension() == ".webm") arguments.insert(arguments.end(), {"-c:v", "libvpx-vp9"});
  arguments.insert(arguments.end(), {"-i", "file:" + video.string(), "-f", "rawvideo", "-pix_fmt", "yuva420p", "pipe:1"});
  std::string frames;
  RunProgram(arguments, &frames);
  return frames;
}

// A VP9 clip's alpha (a ramp across, 1.5 a column) comes back after the title within the one level
// the codecs' rounding takes; under the title's opaque plate (40 × 20 at the top left) it is full.
void KeepsTheVp9Alpha(const std::filesystem::path& clip, const std::filesystem::path& output) {
  const std::string in = Yuva420Frames(clip), out = Yuva420Frames(output);
  const std::size_t pixels = 160 * 90, frameBytes = pixels * 5 / 2, alphaAt = pixels * 3 / 2;
  ASSERT_EQ(out.size(), frameBytes * 10);
  ASSERT_EQ(in.size(), out.size());
  const auto alpha = [&](const std::string& frames, int frame, int x, int y) {
    return static_cast<int>(static_cast<unsigned char>(frames[frame * frameBytes + alphaAt + y * 160 + x]));
  };
  EXPECT_EQ(alpha(in, 5, 100, 60), 150);
  int most = 0;
  for (int frame = 2; frame < 10; ++frame)
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 160; ++x) most = std::max(most, std::abs(alpha(in, frame, x, y) - alpha(out, frame, x, y)));
  EXPECT_LE(most, 1);
  EXPECT_EQ(alpha(out, 1, 20, 10), 255);
  EXPECT_NEAR(alpha(out, 1, 100, 60), 150, 1);
}

const std::vector<std::string> kLossless = {"--crf", "0", "-q"};

// A PQ clip as an HDR10 camera or grade writes it: BT.2020, PQ, a mastering display of P3
// primaries from 0.005 to 1000 nits, content light levels of 1000 and 400 nits; losslessly coded.
const std::vector<std::string> kPqEncoding = {
    "-c:v",
    "libx265",
    "-x265-params",
    "lossless=1:log-level=error:master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50):"
    "max-cll=1000,400",
    "-colorspace",
    "bt2020nc",
    "-color_primaries",
    "bt2020",
    "-color_trc",
    "smpte2084"};

INSTANTIATE_TEST_SUITE_P(
    Footage, OverClipFootage,
    ::testing::Values(
        // Turned clips are turned upright: drawn and written at the size they are shown at, with no
        // turn left in the output, every frame as ffmpeg itself shows the clip.
        FootageCase{"QuarterTurnIsWrittenUpright",
                    {Landscape("yuv420p", "land.mp4"), Turned("90")},
                    "clip.mp4",
                    "out.mkv",
                    kLossless,
                    0,
                    {},
                    "stream=width,height:stream_side_data=rotation",
                    "width=90\nheight=160\n",
                    0.0},
        FootageCase{"ThreeQuarterTurnIsWrittenUpright",
                    {Landscape("yuv420p", "land.mp4"), Turned("270")},
                    "clip.mp4",
                    "out.mkv",
                    kLossless,
                    0,
                    {},
                    "stream=width,height:stream_side_data=rotation",
                    "width=90\nheight=160\n",
                    0.0},
        FootageCase{"HalfTurnIsWrittenUpright",
                    {Landscape("yuv420p", "land.mp4"), Turned("180")},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=width,height:stream_side_data=rotation",
                    "width=160\nheight=90\n",
                    0.0},
        FootageCase{"QuarterTurnOnThePlanarPath",
                    {Landscape("yuv444p", "land.mp4"), Turned("90")},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=width,height,pix_fmt:stream_side_data=rotation",
                    "width=90\nheight=160\npix_fmt=yuv444p\n",
                    0.0,
                    "",
                    "yuv444p"},
        FootageCase{"QuarterTurnOnTheRgbaPath",
                    {Landscape("rgb24", "land.mov", {"-c:v", "qtrle"}), Turned("90", "land.mov", "clip.mov")},
                    "clip.mov",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=width,height,pix_fmt:stream_side_data=rotation",
                    "width=90\nheight=160\npix_fmt=yuv420p\n",
                    4.0},
        FootageCase{"OtherAnglesAreRefused",
                    {Landscape("yuv420p", "land.mp4"), Turned("45")},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    1,
                    {"clip.mp4: the clip's video is turned 45 degrees; only quarter turns (0, 90, 180, 270) are "
                     "supported"},
                    "",
                    "",
                    -1.0},
        // Colour tags go to the encoder by the names its options take: an RGB clip ("gbr", FFV1) is
        // converted to limited-range BT.709 and tagged so; BT.470 M's transfer is the encoder's "gamma22".
        FootageCase{"RgbClipIsTaggedWithItsConversion",
                    {Landscape("gbrp", "clip.mkv", {"-c:v", "ffv1"})},
                    "clip.mkv",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,color_space,color_range",
                    "pix_fmt=yuv422p10le\ncolor_range=tv\ncolor_space=bt709\n",
                    2.0},
        // ProRes carries no range: a full-range clip (dark grey, which read as limited range would
        // come back black) is converted to limited range for it.
        FootageCase{"FullRangeIntoProResIsLimited",
                    {{"ffmpeg", "-f", "lavfi", "-i", "color=c=0x303030:size=160x90:rate=10:duration=1", "-pix_fmt",
                      "yuvj420p", "-c:v", "libx264", "-crf", "0", "file:{dir}/clip.mp4"}},
                    "clip.mp4",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,color_range",
                    "pix_fmt=yuv422p10le\ncolor_range=tv\n",
                    2.0},
        // Depth and sampling kept: each clip comes back in its own pixel format where the encoder has
        // it, the frames after the title sample for sample when encoded losslessly.
        FootageCase{"TenBit422StaysTenBit422",
                    {Landscape("yuv422p10le", "clip.mkv", {"-c:v", "libx264", "-qp", "0"})},
                    "clip.mkv",
                    "out.mkv",
                    kLossless,
                    0,
                    {},
                    "stream=pix_fmt",
                    "pix_fmt=yuv422p10le\n",
                    2.0,
                    "",
                    "yuv422p10le"},
        FootageCase{"EightBit422StaysIn422",
                    {Landscape("yuv422p", "clip.mp4")},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=pix_fmt",
                    "pix_fmt=yuv422p\n",
                    0.0,
                    "",
                    "yuv422p"},
        FootageCase{"TenBitVp9StaysTenBit",
                    {Landscape("yuv420p10le", "clip.mkv", {"-c:v", "libx264", "-qp", "0"})},
                    "clip.mkv",
                    "out.webm",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,profile",
                    "profile=Profile 2\npix_fmt=yuv420p10le\n",
                    4.0},
        FootageCase{"PlanarRgbIntoProResIs4444",
                    {Landscape("gbrp10le", "clip.mkv", {"-c:v", "ffv1"})},
                    "clip.mkv",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,profile,color_space,color_range",
                    "profile=4444\npix_fmt=yuv444p12le\ncolor_range=tv\ncolor_space=bt709\n",
                    2.0},
        FootageCase{"TenBit444StaysTenBit444",
                    {Landscape("yuv444p10le", "clip.mkv", {"-c:v", "libx264", "-qp", "0"})},
                    "clip.mkv",
                    "out.mkv",
                    kLossless,
                    0,
                    {},
                    "stream=pix_fmt",
                    "pix_fmt=yuv444p10le\n",
                    2.0,
                    "",
                    "yuv444p10le"},
        FootageCase{
            "TwelveBitH265StaysTwelveBit",
            {Landscape("yuv420p12le", "clip.mkv", {"-c:v", "libx265", "-x265-params", "lossless=1:log-level=error"})},
            "clip.mkv",
            "out.mkv",
            {"--codec", "h265", "--crf", "0", "-q"},
            0,
            {},
            "stream=pix_fmt",
            "pix_fmt=yuv420p12le\n",
            2.0,
            "",
            "yuv420p12le"},
        FootageCase{"RgbStaysRgbInH265",
                    {Landscape("gbrp10le", "clip.mkv", {"-c:v", "ffv1"})},
                    "clip.mkv",
                    "out.mkv",
                    {"--codec", "h265", "--crf", "0", "-q"},
                    0,
                    {},
                    "stream=pix_fmt,color_space",
                    "pix_fmt=gbrp10le\ncolor_space=gbr\n",
                    0.0,
                    "",
                    "gbrp10le"},
        FootageCase{"ProResHqKeepsItsRamp",
                    {Drawn("876x32", "yuv422p10le", "lum='64+X':cb=512:cr=512",
                           {"-c:v", "prores_ks", "-profile:v", "3"}, "clip.mov")},
                    "clip.mov",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,profile",
                    "profile=HQ\npix_fmt=yuv422p10le\n",
                    -1.0,
                    "",
                    "",
                    KeepsTheRamp},
        FootageCase{"H265OfTenBitsIsMain10WithSuperWhite",
                    {Drawn("160x90", "yuv420p10le", "lum='if(lt(X,80),30,1000)':cb=512:cr=512",
                           {"-c:v", "libx264", "-qp", "0"}, "clip.mkv")},
                    "clip.mkv",
                    "out.mp4",
                    {"--codec", "h265", "-q"},
                    0,
                    {},
                    "stream=pix_fmt,profile",
                    "profile=Main 10\npix_fmt=yuv420p10le\n",
                    -1.0,
                    "",
                    "",
                    KeepsSuperWhiteAndSubBlack},
        FootageCase{"FullRangeStaysFullRangeExactly",
                    {Landscape("yuvj420p", "clip.mp4")},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=pix_fmt,color_range",
                    "pix_fmt=yuvj420p\ncolor_range=pc\n",
                    0.0,
                    "",
                    "yuvj420p"},
        FootageCase{"ProRes4444KeepsItsAlpha",
                    {Drawn("160x90", "yuva444p10le", "lum='16+X*4':cb=512:cr=512:a='X*6'",
                           {"-c:v", "prores_ks", "-profile:v", "4", "-alpha_bits", "16"}, "clip.mov")},
                    "clip.mov",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,profile",
                    "profile=4444\npix_fmt=yuva444p12le\n",
                    -1.0,
                    "",
                    "",
                    KeepsTheAlpha},
        // VP9's alpha is a stream beside the picture (tagged alpha_mode 1), which ffprobe and
        // ffmpeg's own decoder leave out: it is read with libvpx, and kept by VP9 and ProRes 4444;
        // dropped by H.264, the output is not flagged as having it.
        FootageCase{"Vp9KeepsItsAlpha",
                    {Drawn("160x90", "yuva420p", "lum='16+X':cb=128:cr=128:a='X*1.5'",
                           {"-c:v", "libvpx-vp9", "-lossless", "1"}, "clip.webm")},
                    "clip.webm",
                    "out.webm",
                    {"-q"},
                    0,
                    {},
                    "stream=codec_name:stream_tags=alpha_mode",
                    "codec_name=vp9\nTAG:alpha_mode=1\n",
                    -1.0,
                    "",
                    "",
                    KeepsTheVp9Alpha},
        FootageCase{"Vp9AlphaIntoProRes4444",
                    {Drawn("160x90", "yuva420p", "lum='16+X':cb=128:cr=128:a='X*1.5'",
                           {"-c:v", "libvpx-vp9", "-lossless", "1"}, "clip.webm")},
                    "clip.webm",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=pix_fmt,profile",
                    "profile=4444\npix_fmt=yuva444p12le\n",
                    -1.0,
                    "",
                    "",
                    KeepsTheVp9Alpha},
        FootageCase{"Vp9AlphaIntoH264IsDroppedWithAWarning",
                    {Drawn("160x90", "yuva420p", "lum='16+X':cb=128:cr=128:a='X*1.5'",
                           {"-c:v", "libvpx-vp9", "-lossless", "1"}, "clip.webm")},
                    "clip.webm",
                    "out.mkv",
                    {"--crf", "0"},
                    0,
                    {"clip.webm: its alpha is dropped, as H.264 here has none"},
                    "stream=pix_fmt:stream_tags=alpha_mode",
                    "pix_fmt=yuv420p\n",
                    -1.0,
                    "",
                    "yuv420p"},
        FootageCase{"AlphaIntoH264IsDroppedWithAWarning",
                    {Drawn("160x90", "yuva444p10le", "lum='16+X*4':cb=512:cr=512:a='X*6'",
                           {"-c:v", "prores_ks", "-profile:v", "4", "-alpha_bits", "16"}, "clip.mov")},
                    "clip.mov",
                    "out.mp4",
                    {},
                    0,
                    {"clip.mov: its alpha is dropped, as H.264 here has none",
                     "clip.mov: its 12-bit samples are "
                     "written with 10 bits"},
                    "stream=pix_fmt",
                    "pix_fmt=yuv444p10le\n",
                    -1.0},
        // HDR: kept at 10 bits with its tags, the title's white at graphics white, the mastering
        // display and light levels carried by H.265 (a warning elsewhere).
        FootageCase{"PqKeepsItsMetadataAndDrawsGraphicsWhite",
                    {Landscape("yuv420p10le", "clip.mp4", kPqEncoding)},
                    "clip.mp4",
                    "out.mp4",
                    {"--codec", "h265", "--crf", "0", "--strict", "-q"},
                    0,
                    {},
                    "stream=pix_fmt,color_space,color_transfer,color_primaries",
                    "pix_fmt=yuv420p10le\ncolor_space=bt2020nc\ncolor_transfer=smpte2084\ncolor_primaries=bt2020\n",
                    0.0,
                    "",
                    "yuv420p10le",
                    KeepsHdrMetadataAndGraphicsWhiteInPq,
                    "#FFFFFF"},
        FootageCase{"GraphicsWhiteIsAnOption",
                    {Landscape("yuv420p10le", "clip.mp4", kPqEncoding)},
                    "clip.mp4",
                    "out.mkv",
                    {"--codec", "h265", "--crf", "0", "--graphics-white", "100", "-q"},
                    0,
                    {},
                    "stream=pix_fmt,color_transfer",
                    "pix_fmt=yuv420p10le\ncolor_transfer=smpte2084\n",
                    -1.0,
                    "",
                    "yuv420p10le",
                    WhiteAtAHundredNitsInPq,
                    "#FFFFFF"},
        FootageCase{"HlgDrawsGraphicsWhite",
                    {Landscape("yuv420p10le", "clip.mkv",
                               {"-c:v", "libx264", "-qp", "0", "-colorspace", "bt2020nc", "-color_primaries", "bt2020",
                                "-color_trc", "arib-std-b67"})},
                    "clip.mkv",
                    "out.mkv",
                    kLossless,
                    0,
                    {},
                    "stream=pix_fmt,color_transfer",
                    "pix_fmt=yuv420p10le\ncolor_transfer=arib-std-b67\n",
                    -1.0,
                    "",
                    "yuv420p10le",
                    GraphicsWhiteInHlg,
                    "#FFFFFF"},
        FootageCase{"HdrMetadataOnlyH265CarriesIsAWarning",
                    {Landscape("yuv420p10le", "clip.mp4", kPqEncoding)},
                    "clip.mp4",
                    "out.mov",
                    {},
                    0,
                    {"clip.mp4: its mastering display and content light metadata are not carried: of the codecs here "
                     "only H.265 (--codec h265) writes them"},
                    "stream=pix_fmt,color_transfer",
                    "pix_fmt=yuv422p10le\ncolor_transfer=smpte2084\n",
                    -1.0},
        FootageCase{
            "HdrOnTheRgbaWayIsAWarning",
            {Landscape("bgr0", "clip.mkv", {"-c:v", "ffv1", "-color_primaries", "bt2020", "-color_trc", "smpte2084"})},
            "clip.mkv",
            "out.mkv",
            {},
            0,
            {"clip.mkv: the title's colours are not converted for the clip's HDR transfer on the RGBA way"},
            "stream=color_transfer",
            "color_transfer=smpte2084\n",
            -1.0},
        FootageCase{"EveryTagKindByTheEncodersNames",
                    {Landscape("yuv420p", "clip.mp4",
                               {"-c:v", "libx264", "-crf", "0", "-colorspace", "smpte170m", "-color_primaries",
                                "bt470m", "-color_trc", "gamma22", "-color_range", "tv"})},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=color_space,color_range,color_primaries,color_transfer",
                    "color_range=tv\ncolor_space=smpte170m\ncolor_transfer=bt470m\ncolor_primaries=bt470m\n",
                    0.0},
        FootageCase{"MatrixWithNoConversionIsRefused",
                    {Landscape("yuv420p", "clip.mp4", {"-c:v", "libx264", "-colorspace", "ycgco"})},
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    1,
                    {"clip.mp4: the clip's colour matrix ycgco cannot be converted to RGB and back"},
                    "",
                    "",
                    -1.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Damaged clips are reported, never passed over: the summary counts the frames written, and the
// damage is a warning (bad input under --strict, nothing written).
std::vector<std::vector<std::string>> Truncated() {
  return {{"ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=3", "-pix_fmt", "yuv420p", "-c:v",
           "libx264", "-movflags", "+faststart", "file:{dir}/clip.mp4"},
          {"truncate", "-s", "20000", "{dir}/clip.mp4"}};
}

INSTANTIATE_TEST_SUITE_P(
    Damage, OverClipFootage,
    ::testing::Values(FootageCase{"TruncatedClipIsCountedAndWarned",
                                  Truncated(),
                                  "clip.mp4",
                                  "out.mkv",
                                  {"--crf", "0"},
                                  0,
                                  {"frames of the 30 its length promises: it may be truncated",
                                   "vesparo-render: warning: ffmpeg reported errors decoding", "x 90 at 10 fps"},
                                  "stream=width,height",
                                  "width=160\nheight=90\n",
                                  0.0},
                      FootageCase{
                          "TruncatedClipUnderStrict",
                          Truncated(),
                          "clip.mp4",
                          "out.mkv",
                          {"--crf", "0", "--strict"},
                          2,
                          {"vesparo-render: --strict: ",
                           "its length promises: it may be truncated; ffmpeg reported errors", "; nothing written"},
                          "",
                          "",
                          -1.0},
                      FootageCase{"CorruptedStreamIsWarned",
                                  {{"ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=3",
                                    "-pix_fmt", "yuv420p", "-c:v", "libx264", "-g", "10", "file:{dir}/clip.ts"},
                                   {"dd", "if=/dev/zero", "of={dir}/clip.ts", "bs=188", "seek=80", "count=60",
                                    "conv=notrunc", "status=none"}},
                                  "clip.ts",
                                  "out.mp4",
                                  {},
                                  0,
                                  {"frames repeated to fill gaps in its video", "ffmpeg reported errors decoding"},
                                  "stream=width,height",
                                  "width=160\nheight=90\n",
                                  -1.0},
                      FootageCase{"WholeClipHasNoWarning",
                                  {Landscape("yuv420p", "clip.mp4")},
                                  "clip.mp4",
                                  "out.mp4",
                                  {"--strict"},
                                  0,
                                  {": 10 frames of 160 x 90 at 10 fps"},
                                  "stream=width,height",
                                  "width=160\nheight=90\n",
                                  -1.0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A clip of one second with the audio tracks given (a tone each), its picture H.264.
std::vector<std::vector<std::string>> WithAudio(const std::string& file, const std::vector<std::string>& codecs) {
  std::vector<std::string> arguments = {"ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=1"};
  for (std::size_t i = 0; i < codecs.size(); ++i)
    arguments.insert(
        arguments.end(),
        {"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(440 + 110 * i) + ":sample_rate=48000:duration=1"});
  arguments.insert(arguments.end(), {"-map", "0:v"});
  for (std::size_t i = 0; i < codecs.size(); ++i) {
    arguments.insert(arguments.end(), {"-map", std::to_string(i + 1) + ":a"});
    arguments.insert(arguments.end(), {"-c:a:" + std::to_string(i), codecs[i]});
  }
  arguments.insert(arguments.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "file:{dir}/" + file});
  return {arguments};
}

// Every audio track is checked against the output's container: one it cannot hold is re-encoded,
// with a warning naming it (bad input under --strict); the others are copied.
INSTANTIATE_TEST_SUITE_P(
    Audio, OverClipFootage,
    ::testing::Values(
        FootageCase{"OpusIntoMovIsReencoded",
                    WithAudio("clip.mkv", {"libopus"}),
                    "clip.mkv",
                    "out.mov",
                    {"-q"},
                    0,
                    {"audio track 1 of ", "clip.mkv (opus) is re-encoded to AAC: the .mov output cannot hold it"},
                    "stream=codec_name",
                    "codec_name=prores\n",
                    -1.0,
                    "aac\n"},
        FootageCase{"SecondTrackPcmIntoMp4IsReencoded",
                    WithAudio("clip.mkv", {"aac", "pcm_s16le"}),
                    "clip.mkv",
                    "out.mp4",
                    {"-q"},
                    0,
                    {"audio track 2 of ", "clip.mkv (pcm_s16le) is re-encoded to AAC: the .mp4 output cannot hold it"},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "aac\naac\n"},
        FootageCase{"ReencodingUnderStrict",
                    WithAudio("clip.mkv", {"aac", "pcm_s16le"}),
                    "clip.mkv",
                    "out.mp4",
                    {"-q", "--strict"},
                    2,
                    {"vesparo-render: --strict: audio track 2 of "},
                    "",
                    "",
                    -1.0},
        FootageCase{"EveryTrackCopiedWhereHeld",
                    WithAudio("clip.mkv", {"aac", "pcm_s16le", "libopus"}),
                    "clip.mkv",
                    "out.mkv",
                    {"--strict"},
                    0,
                    {},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "aac\npcm_s16le\nopus\n"},
        FootageCase{"WebmCopiesVorbisAndReencodesAac",
                    WithAudio("clip.mkv", {"libvorbis", "aac"}),
                    "clip.mkv",
                    "out.webm",
                    {"-q"},
                    0,
                    {"audio track 2 of ", "clip.mkv (aac) is re-encoded to Opus: the .webm output cannot hold it"},
                    "stream=codec_name",
                    "codec_name=vp9\n",
                    -1.0,
                    "vorbis\nopus\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A clip of 180 × 90 stored pixels of the shape given (a sample aspect ratio), 10 frames.
std::vector<std::string> Anamorphic(const std::string& aspect, const std::string& pixelFormat,
                                    const std::string& file) {
  // A plain grey, so that nothing of the picture looks like the plate's magenta.
  return {"ffmpeg",
          "-f",
          "lavfi",
          "-i",
          "color=c=0x708090:size=180x90:rate=10:duration=1",
          "-vf",
          "setsar=" + aspect,
          "-pix_fmt",
          pixelFormat,
          "-c:v",
          "libx264",
          "-crf",
          "0",
          "file:{dir}/" + file};
}

// Pixels that are not square are kept so, and the title is drawn at the width the clip is shown
// at: its plate, 40 × 20 as shown, covers 40 × 45 ÷ 64 = 28.1 stored columns of a 16:9 PAL
// clip (SAR 64:45) and 40 × 9 ÷ 8 = 45 of an NTSC one (8:9); drawn in square stored pixels, its
// 40 columns would show 57 wide on one and 36 on the other.
INSTANTIATE_TEST_SUITE_P(Aspect, OverClipFootage,
                         ::testing::Values(FootageCase{"PalWideOnTheFastPath",
                                                       {Anamorphic("64/45", "yuv420p", "clip.mp4")},
                                                       "clip.mp4",
                                                       "out.mp4",
                                                       kLossless,
                                                       0,
                                                       {},
                                                       "stream=width,height,sample_aspect_ratio",
                                                       "width=180\nheight=90\nsample_aspect_ratio=64:45\n",
                                                       0.0,
                                                       "", "", nullptr, "#FF00FF",
                                                       40.0 * 45 / 64,
                                                       20.0},
                                           FootageCase{"NtscOnTheRgbaPath",
                                                       {Anamorphic("8/9", "yuv444p", "clip.mkv")},
                                                       "clip.mkv",
                                                       "out.mov",
                                                       {"-q"},
                                                       0,
                                                       {},
                                                       "stream=width,height,sample_aspect_ratio",
                                                       "width=180\nheight=90\nsample_aspect_ratio=8:9\n",
                                                       2.0,
                                                       "", "", nullptr, "#FF00FF",
                                                       40.0 * 9 / 8,
                                                       20.0},
                                           FootageCase{"PalWideIntoWebm",
                                                       {Anamorphic("64/45", "yuv420p", "clip.mp4")},
                                                       "clip.mp4",
                                                       "out.webm",
                                                       {"-q"},
                                                       0,
                                                       {},
                                                       "stream=width,height,sample_aspect_ratio",
                                                       "width=180\nheight=90\nsample_aspect_ratio=64:45\n",
                                                       -1.0,
                                                       "", "", nullptr, "#FF00FF",
                                                       40.0 * 45 / 64,
                                                       20.0},
                                           FootageCase{"NtscIntoMkv",
                                                       {Anamorphic("8/9", "yuv420p", "clip.mp4")},
                                                       "clip.mp4",
                                                       "out.mkv",
                                                       kLossless,
                                                       0,
                                                       {},
                                                       "stream=width,height,sample_aspect_ratio",
                                                       "width=180\nheight=90\nsample_aspect_ratio=8:9\n",
                                                       0.0,
                                                       "", "", nullptr, "#FF00FF",
                                                       40.0 * 9 / 8,
                                                       20.0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A clip of 160 × 96 (H.264 codes interlaced 4:2:0 at heights divisible by 4), its fields in the
// order given ("tff", "bff"), coded interlaced, 10 frames with a subtitle.
std::vector<std::vector<std::string>> Interlaced(const std::string& order, const std::string& file) {
  return {{"ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x96:rate=10:duration=1", "-vf", "setfield=" + order,
           "-pix_fmt", "yuv420p", "-c:v", "libx264", "-crf", "0", "-flags", "+ildct+ilme", "file:{dir}/" + file}};
}

// A clip with a subtitle stream of the codec given, a file title and creation time, a timecode
// and a language for its subtitles.
std::vector<std::vector<std::string>> Tagged(const std::string& subtitleCodec, const std::string& file,
                                             const std::string& timecode = "10:00:00:05") {
  return {{"sh", "-c", "printf '1\\n00:00:00,000 --> 00:00:00,500\\nHello\\n' > {dir}/words.srt"},
          {"ffmpeg",
           "-f",
           "lavfi",
           "-i",
           "testsrc2=size=160x90:rate=25:duration=1",
           "-i",
           "file:{dir}/words.srt",
           "-pix_fmt",
           "yuv420p",
           "-c:v",
           "libx264",
           "-c:s",
           subtitleCodec,
           "-metadata:s:s:0",
           "language=fra",
           "-metadata",
           "title=Harbour at dawn",
           "-metadata",
           "creation_time=2020-01-02T03:04:05Z",
           "-timecode",
           timecode,
           "file:{dir}/" + file}};
}

// Every stream and tag the output can hold is kept; what it cannot hold is named in a warning (bad
// input under --strict): subtitles copied or converted to the container's text format, the
// timecode written again (a timecode track in .mp4 and .mov, a TIMECODE tag in .mkv), the file's
// title and creation time, attached files into .mkv, and interlaced video coded interlaced in its
// field order where the codec can.
INSTANTIATE_TEST_SUITE_P(
    Streams, OverClipFootage,
    ::testing::Values(
        FootageCase{"MovKeepsSubtitlesTimecodeAndMetadata",
                    Tagged("mov_text", "clip.mov"),
                    "clip.mov",
                    "out.mov",
                    {"-q", "--strict"},
                    0,
                    {},
                    "stream=codec_name",
                    "codec_name=prores\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type,codec_name:stream_tags=language,timecode:format_tags=title,creation_time",
                    "codec_name=prores\ncodec_type=video\nTAG:timecode=10:00:00:05\n"
                    "codec_name=mov_text\ncodec_type=subtitle\nTAG:language=fra\n"
                    "codec_name=unknown\ncodec_type=data\nTAG:language=eng\nTAG:timecode=10:00:00:05\n"
                    "TAG:creation_time=2020-01-02T03:04:05.000000Z\nTAG:title=Harbour at dawn\n"},
        FootageCase{"MkvConvertsMovTextAndTagsTheTimecode",
                    Tagged("mov_text", "clip.mp4"),
                    "clip.mp4",
                    "out.mkv",
                    {"-q", "--strict"},
                    0,
                    {},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type,codec_name:stream_tags=language:format_tags=title,timecode",
                    "codec_name=h264\ncodec_type=video\ncodec_name=subrip\ncodec_type=subtitle\nTAG:language=fra\n"
                    "TAG:title=Harbour at dawn\nTAG:TIMECODE=10:00:00:05\n"},
        FootageCase{"Mp4TakesTheMkvTimecodeAsATrack",
                    Tagged("ass", "clip.mkv"),
                    "clip.mkv",
                    "out.mp4",
                    {"-q", "--strict"},
                    0,
                    {},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type,codec_name:stream_tags=language,timecode:format_tags=title",
                    "codec_name=h264\ncodec_type=video\nTAG:language=und\nTAG:timecode=10:00:00:05\n"
                    "codec_name=mov_text\ncodec_type=subtitle\nTAG:language=fra\n"
                    "codec_name=unknown\ncodec_type=data\nTAG:language=eng\nTAG:timecode=10:00:00:05\n"
                    "TAG:title=Harbour at dawn\n"},
        FootageCase{"WebmConvertsToWebvtt",
                    Tagged("srt", "clip.mkv"),
                    "clip.mkv",
                    "out.webm",
                    {"-q", "--strict"},
                    0,
                    {},
                    "stream=codec_name",
                    "codec_name=vp9\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type,codec_name:stream_tags=language",
                    "codec_name=vp9\ncodec_type=video\ncodec_name=webvtt\ncodec_type=subtitle\nTAG:language=fra\n"},
        // TTML, which ffmpeg writes into .mp4 and reads back as a data stream, has no place in .mkv.
        FootageCase{"DataStreamIsNamedWhenLeftOut",
                    Tagged("ttml", "clip.mp4"),
                    "clip.mp4",
                    "out.mkv",
                    {"-q"},
                    0,
                    {"vesparo-render: warning: a data stream of ", "clip.mp4 (stpp) is left out"},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type",
                    "codec_type=video\n"},
        FootageCase{"TimecodeOutOfTheDayIsNotWritten",
                    Tagged("srt", "clip.mkv", "25:00:00:00"),
                    "clip.mkv",
                    "out.mp4",
                    {"-q"},
                    0,
                    {"the clip's timecode \"25:00:00:00\" is not a time of day: it is not written to the output"},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type:stream_tags=timecode:format_tags=timecode",
                    "codec_type=video\ncodec_type=subtitle\n"},
        FootageCase{"TimecodeNotWrittenUnderStrict",
                    Tagged("srt", "clip.mkv", "25:00:00:00"),
                    "clip.mkv",
                    "out.mp4",
                    {"-q", "--strict"},
                    2,
                    {"vesparo-render: --strict: the clip's timecode \"25:00:00:00\" is not a time of day"},
                    "",
                    "",
                    -1.0},
        FootageCase{"AttachmentsGoIntoMkv",
                    {{"sh", "-c", "printf 'a font' > {dir}/font.ttf"},
                     {"ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=1", "-c:v", "libx264",
                      "-attach", "{dir}/font.ttf", "-metadata:s:t", "mimetype=font/ttf", "file:{dir}/clip.mkv"}},
                    "clip.mkv",
                    "out.mkv",
                    {"-q", "--strict"},
                    0,
                    {},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "",
                    "",
                    "stream=codec_type:stream_tags=filename,mimetype",
                    "codec_type=video\ncodec_type=attachment\nTAG:filename=font.ttf\nTAG:mimetype=font/ttf\n"},
        FootageCase{"AttachmentsLeftOutOfMp4",
                    {{"sh", "-c", "printf 'a font' > {dir}/font.ttf"},
                     {"ffmpeg", "-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=1", "-c:v", "libx264",
                      "-attach", "{dir}/font.ttf", "-metadata:s:t", "mimetype=font/ttf", "file:{dir}/clip.mkv"}},
                    "clip.mkv",
                    "out.mp4",
                    {"-q"},
                    0,
                    {"clip.mkv (such as fonts) are left out: the .mp4 output cannot hold them"},
                    "stream=codec_name",
                    "codec_name=h264\n",
                    -1.0},
        FootageCase{"TopFieldFirstOnTheFastPath",
                    Interlaced("tff", "clip.mp4"),
                    "clip.mp4",
                    "out.mp4",
                    kLossless,
                    0,
                    {},
                    "stream=height",
                    "height=96\n",
                    0.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "frame=interlaced_frame,top_field_first",
                    "interlaced_frame=1\ntop_field_first=1\n"},
        // The stream of an .mp4 says "tt" whatever the order; the first picture says bottom first.
        FootageCase{"BottomFieldFirstIntoProRes",
                    Interlaced("bff", "clip.mp4"),
                    "clip.mp4",
                    "out.mov",
                    {"-q"},
                    0,
                    {},
                    "stream=height",
                    "height=96\n",
                    5.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "frame=interlaced_frame,top_field_first",
                    "interlaced_frame=1\ntop_field_first=0\n"},
        FootageCase{"InterlacedIntoVp9IsWarned",
                    Interlaced("tff", "clip.mp4"),
                    "clip.mp4",
                    "out.webm",
                    {"-q"},
                    0,
                    {"clip.mp4 is interlaced (top field first) and is written progressive, its fields woven: VP9 "
                     "codes no interlaced video"},
                    "stream=height",
                    "height=96\n",
                    -1.0,
                    "", "", nullptr, "#FF00FF",
                    0.0,
                    0.0,
                    "frame=interlaced_frame",
                    "interlaced_frame=0\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A clip of 159 × 89 pixels: 4:4:4 in H.264, or 4:2:0 in FFV1, which takes the odd size too.
std::vector<std::string> OddSized(const std::string& file, const std::string& format = "yuv444p") {
  std::vector<std::string> make = {"ffmpeg", "-f",      "lavfi",  "-i", "testsrc2=size=160x90:rate=10:duration=1",
                                   "-vf",    "scale=159:89", "-pix_fmt", format};
  if (format == "yuv420p")
    make.insert(make.end(), {"-c:v", "ffv1"});
  else
    make.insert(make.end(), {"-c:v", "libx264", "-crf", "0"});
  make.push_back("file:{dir}/" + file);
  return make;
}

// The clip's timing and size as they came: odd sizes where the codec takes them (VP9, ProRes),
// warned where it does not; video that starts after the file's audio (by 5.25 frames) starts as
// late, its frames neither repeated nor moved.
INSTANTIATE_TEST_SUITE_P(
    Timing, OverClipFootage,
    ::testing::Values(FootageCase{"OddSizeKeptByVp9",
                                  {OddSized("clip.mkv")},
                                  "clip.mkv",
                                  "out.webm",
                                  {"-q", "--strict"},
                                  0,
                                  {},
                                  "stream=width,height",
                                  "width=159\nheight=89\n",
                                  -1.0},
                      FootageCase{"OddSizeKeptByProRes",
                                  {OddSized("clip.mkv")},
                                  "clip.mkv",
                                  "out.mov",
                                  {"-q", "--strict"},
                                  0,
                                  {},
                                  "stream=width,height",
                                  "width=159\nheight=89\n",
                                  4.0},
                      FootageCase{
                          "OddSizeIntoH264IsWarned",
                          {OddSized("clip.mkv", "yuv420p")},
                          "clip.mkv",
                          "out.mp4",
                          {"-q"},
                          0,
                          {"clip.mkv is 159 x 89: H.264 codes 4:2:0 at even sizes only, so the output is 160 x 90"},
                          "stream=width,height",
                          "width=160\nheight=90\n",
                          -1.0},
                      FootageCase{"Odd444IntoH264KeepsItsSize",
                                  {OddSized("clip.mkv")},
                                  "clip.mkv",
                                  "out.mp4",
                                  {"-q"},
                                  0,
                                  {},
                                  "stream=width,height",
                                  "width=159\nheight=89\n",
                                  -1.0},
                      FootageCase{"LateVideoStartsAsLate",
                                  {Landscape("yuv420p", "video.mp4"),
                                   {"ffmpeg", "-f", "lavfi", "-i", "sine=duration=1.5", "-itsoffset", "0.525", "-i",
                                    "file:{dir}/video.mp4", "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-c:a", "aac",
                                    "file:{dir}/clip.mp4"}},
                                  "clip.mp4",
                                  "out.mp4",
                                  {"--crf", "0", "--strict"},
                                  0,
                                  {": 10 frames of 160 x 90"},
                                  "stream=start_time",
                                  "start_time=0.525000\n",
                                  0.0,
                                  "", "", nullptr, "#FF00FF",
                                  0.0,
                                  0.0,
                                  "",
                                  "",
                                  "",
                                  "",
                                  true},
                      // Frames 10 to 19 come 0.15 s apart after 0.1 s apart (times in milliseconds, some off
                      // the grid of the base rate): each is kept at its own, none repeated or dropped.
                      FootageCase{"VariableRateKeepsItsTimes",
                                  {{"ffmpeg",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "testsrc2=size=160x90:rate=10:duration=2",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "sine=duration=2.5",
                                    "-vf",
                                    "settb=1/1000,setpts='(N/10+if(gte(N,10),0.05*(N-9),0))/TB'",
                                    "-fps_mode",
                                    "passthrough",
                                    "-enc_time_base",
                                    "1/1000",
                                    "-c:v",
                                    "libx264",
                                    "-crf",
                                    "0",
                                    "-c:a",
                                    "aac",
                                    "file:{dir}/clip.mp4"}},
                                  "clip.mp4",
                                  "out.mp4",
                                  {"--crf", "0", "--strict"},
                                  0,
                                  {": 20 frames of 160 x 90"},
                                  "stream=codec_name",
                                  "codec_name=h264\n",
                                  0.0,
                                  "aac\n", "", nullptr, "#FF00FF",
                                  0.0,
                                  0.0,
                                  "",
                                  "",
                                  "",
                                  "",
                                  true},
                      // A phone's 10-bit HLG H.265 clip, whose rate varies as above, goes at its own depth
                      // and keeps every frame's time; after the title its samples are the clip's exactly.
                      FootageCase{"TenBitVariableRateKeepsItsTimes",
                                  {{"ffmpeg",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "testsrc2=size=160x90:rate=10:duration=2",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "sine=duration=2.5",
                                    "-vf",
                                    "format=yuv420p10le,settb=1/1000,setpts='(N/10+if(gte(N,10),0.05*(N-9),0))/TB'",
                                    "-fps_mode",
                                    "passthrough",
                                    "-enc_time_base",
                                    "1/1000",
                                    "-c:v",
                                    "libx265",
                                    "-x265-params",
                                    "lossless=1:log-level=error",
                                    "-color_primaries",
                                    "bt2020",
                                    "-color_trc",
                                    "arib-std-b67",
                                    "-colorspace",
                                    "bt2020nc",
                                    "-c:a",
                                    "aac",
                                    "file:{dir}/clip.mp4"}},
                                  "clip.mp4",
                                  "out.mp4",
                                  {"--codec", "h265", "--crf", "0", "--strict"},
                                  0,
                                  {": 20 frames of 160 x 90"},
                                  "stream=codec_name,profile,pix_fmt,color_transfer",
                                  "codec_name=hevc\nprofile=Main 10\npix_fmt=yuv420p10le\ncolor_transfer=arib-std-b67\n",
                                  -1.0,
                                  "aac\n", "yuv420p10le", nullptr, "#FF00FF",
                                  0.0,
                                  0.0,
                                  "",
                                  "",
                                  "",
                                  "",
                                  true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// What ffprobe reports is the clip author's data: each row is a video stream's report (its size,
// rate and more), read as a clip shown at a size and turn, or refused with a message.
struct ReportCase {
  const char* name;
  const char* stream;  // the video stream's members besides codec_type
  const char* error;   // empty: read, as shown below
  int width, height, rotation;
  int shownWidth = 0;  // the upright width stretched by the pixels' shape (0: not checked)
  // The pixel format the clip is decoded at and the decoder it is decoded with (null: not checked).
  const char* pixelFormat = nullptr;
  const char* decoder = nullptr;
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class ProbeReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ProbeReports, AreReadOrRefusedWithAMessage) {
  const ReportCase& c = GetParam();
  const std::string report =
      std::string(R"({"streams": [{"codec_type": "video", )") + c.stream + R"(}], "format": {"duration": "1.0"}})";
  vesparo::render::ClipInfo info;
  std::string error;
  const bool read = vesparo::render::ParseProbeReport(report, &info, &error);
  if (*c.error != 0) {
    EXPECT_FALSE(read) << report;
    EXPECT_EQ(error, c.error);
    return;
  }
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(info.width, c.width);
  EXPECT_EQ(info.height, c.height);
  EXPECT_EQ(info.rotation, c.rotation);
  if (c.shownWidth != 0) {
    EXPECT_EQ(info.streams.ShownWidth(info.width), c.shownWidth);
  }
  if (c.pixelFormat != nullptr) {
    EXPECT_EQ(info.pixelFormat, c.pixelFormat);
    EXPECT_EQ(info.decoder, c.decoder);
  }
}

#define VESPARO_SIZE R"("width": 1280, "height": 720, "avg_frame_rate": "30/1")"
#define VESPARO_MATRIX(a, b, c, d)                                                                      \
  R"("side_data_list": [{"side_data_type": "Display Matrix", "displaymatrix": "\n00000000: )" #a " " #b \
  R"( 0\n00000001: )" #c " " #d R"( 0\n00000002: 0 0 1073741824\n")"

INSTANTIATE_TEST_SUITE_P(
    Reports, ProbeReports,
    ::testing::Values(
        ReportCase{"Upright", VESPARO_SIZE, "", 1280, 720, 0},
        ReportCase{"QuarterTurnSwapsTheSize",
                   VESPARO_SIZE ", " VESPARO_MATRIX(0, -65536, 65536, 0) R"(, "rotation": 90}])", "", 720, 1280, 90},
        ReportCase{"TurnBackIsThreeQuarters",
                   VESPARO_SIZE ", " VESPARO_MATRIX(0, 65536, -65536, 0) R"(, "rotation": -90}])", "", 720, 1280, 270},
        ReportCase{"HalfTurnKeepsTheSize",
                   VESPARO_SIZE ", " VESPARO_MATRIX(-65536, 0, 0, -65536) R"(, "rotation": 180}])", "", 1280, 720, 180},
        // A rotate tag without a matrix turns clockwise, as older ffmpeg wrote it.
        ReportCase{"RotateTagIsClockwise", VESPARO_SIZE R"(, "tags": {"rotate": "90"})", "", 720, 1280, 270},
        ReportCase{"MatrixOverRotateTag",
                   VESPARO_SIZE R"(, "tags": {"rotate": "90"}, )" VESPARO_MATRIX(0, 65536, -65536, 0) R"(,
                   "rotation": -90}])",
                   "", 720, 1280, 270},
        ReportCase{"MirroredIsRefused", VESPARO_SIZE ", " VESPARO_MATRIX(-65536, 0, 0, 65536) R"(, "rotation": 180}])",
                   "the clip's video is mirrored by its display matrix; mirrored clips are not supported", 0, 0, 0},
        ReportCase{
            "OddAngleIsRefused", VESPARO_SIZE ", " VESPARO_MATRIX(46341, -46341, 46341, 46341) R"(, "rotation": 45}])",
            "the clip's video is turned 45 degrees; only quarter turns (0, 90, 180, 270) are supported", 0, 0, 0},
        ReportCase{"FractionalRotationIsRefused",
                   VESPARO_SIZE R"(, "side_data_list": [{"side_data_type": "Display Matrix", "rotation": 90.5}])",
                   "the clip's video has a display matrix with no whole rotation", 0, 0, 0},
        ReportCase{"UnreadableMatrixIsRefused",
                   VESPARO_SIZE R"(, "side_data_list": [{"side_data_type": "Display Matrix", "displaymatrix": "x",
                   "rotation": 90}])",
                   "the clip's video has a display matrix that cannot be read", 0, 0, 0},
        ReportCase{"MatrixBeyond32BitsIsRefused",
                   VESPARO_SIZE ", " VESPARO_MATRIX(0, 9223372036854775807, -65536, 0) R"(, "rotation": 90}])",
                   "the clip's video has a display matrix that cannot be read", 0, 0, 0},
        ReportCase{"RotateTagNotANumberIsRefused", VESPARO_SIZE R"(, "tags": {"rotate": "90; rm"})",
                   "the clip's rotate tag \"90; rm\" is not a whole number of degrees", 0, 0, 0},
        ReportCase{"EveryKnownTag",
                   VESPARO_SIZE R"(, "color_space": "gbr", "color_range": "pc", "color_primaries": "jedec-p22",
                   "color_transfer": "arib-std-b67")",
                   "", 1280, 720, 0},
        ReportCase{"UntaggedKinds",
                   VESPARO_SIZE R"(, "color_space": "reserved", "color_range": "unknown", "color_primaries": "unknown",
                   "color_transfer": "unspecified")",
                   "", 1280, 720, 0},
        ReportCase{"UnknownTagIsRefused", VESPARO_SIZE R"(, "color_transfer": "bt709 -f null")",
                   "the clip's colour transfer (color_transfer) tag \"bt709 -f null\" is not one ffmpeg knows", 0, 0,
                   0},
        // VP9's alpha (alpha_mode 1, libvpx's 8-bit 4:2:0) is decoded by libvpx as yuva420p; the tag
        // means nothing on another codec, nor with another value.
        ReportCase{"Vp9AlphaIsDecodedByLibvpx",
                   VESPARO_SIZE R"(, "codec_name": "vp9", "pix_fmt": "yuv420p", "tags": {"alpha_mode": "1"})", "",
                   1280, 720, 0, 0, "yuva420p", "libvpx-vp9"},
        ReportCase{"Vp9WithoutAlpha", VESPARO_SIZE R"(, "codec_name": "vp9", "pix_fmt": "yuv420p", "tags": {"alpha_mode": "0"})",
                   "", 1280, 720, 0, 0, "yuv420p", ""},
        ReportCase{"Vp9AlphaTagInCapitals",
                   VESPARO_SIZE R"(, "codec_name": "vp9", "pix_fmt": "yuv420p", "tags": {"ALPHA_MODE": "1"})", "",
                   1280, 720, 0, 0, "yuva420p", "libvpx-vp9"},
        ReportCase{"Vp9AlphaOfAnotherLayout",
                   VESPARO_SIZE R"(, "codec_name": "vp9", "pix_fmt": "yuv444p", "tags": {"alpha_mode": "1"})", "",
                   1280, 720, 0, 0, "yuv444p", ""},
        ReportCase{"AlphaTagOfAnotherCodec",
                   VESPARO_SIZE R"(, "codec_name": "h264", "pix_fmt": "yuv420p", "tags": {"alpha_mode": "1"})", "",
                   1280, 720, 0, 0, "yuv420p", ""},
        ReportCase{"AlphaTagNotAString",
                   VESPARO_SIZE R"(, "codec_name": "vp9", "pix_fmt": "yuv420p", "tags": {"alpha_mode": 1})", "", 1280,
                   720, 0, 0, "yuv420p", ""},
        ReportCase{"HugeSizeIsRefused", R"("width": 9000, "height": 720, "avg_frame_rate": "30/1")",
                   "the clip's video is 9000 x 720; 16 to 8192 pixels each way are supported", 0, 0, 0},
        ReportCase{"SizeNotANumberIsRefused", R"("width": "1280; rm", "height": 720, "avg_frame_rate": "30/1")",
                   "the clip's video is 0 x 720; 16 to 8192 pixels each way are supported", 0, 0, 0},
        ReportCase{"SizeBeyondAnIntIsRefused", R"("width": 8.9e64, "height": 99999999999, "avg_frame_rate": "30/1")",
                   "the clip's video is 0 x 0; 16 to 8192 pixels each way are supported", 0, 0, 0},
        ReportCase{"RateBeyondAMillionIsRefused", R"("width": 64, "height": 64, "avg_frame_rate": "2000000/1")",
                   "the clip's video has no frame rate", 0, 0, 0},
        ReportCase{"RateOverZeroIsRefused", R"("width": 64, "height": 64, "avg_frame_rate": "30/0")",
                   "the clip's video has no frame rate", 0, 0, 0},
        ReportCase{"RateWithMoreIsRefused", R"("width": 64, "height": 64, "avg_frame_rate": "30/1 -y")",
                   "the clip's video has no frame rate", 0, 0, 0},
        ReportCase{"FastRateIsRefused", R"("width": 64, "height": 64, "avg_frame_rate": "300/1")",
                   "the clip's frame rate 300/1 is outside 1 to 240 frames per second", 0, 0, 0},
        // A pixel's shape (the sample aspect ratio) stretches the width the clip is shown at; a
        // quarter turn makes a pixel's width its height.
        ReportCase{"PalWidePixels", R"("width": 720, "height": 576, "sample_aspect_ratio": "64:45", "avg_frame_rate":
                   "25/1")",
                   "", 720, 576, 0, 1024},
        ReportCase{"NtscPixels", R"("width": 720, "height": 480, "sample_aspect_ratio": "8:9", "avg_frame_rate":
                   "30000/1001")",
                   "", 720, 480, 0, 640},
        ReportCase{"TurnedPixelsSwapTheirSides",
                   R"("width": 720, "height": 576, "sample_aspect_ratio": "64:45", "avg_frame_rate": "25/1",
                   "tags": {"rotate": "90"})",
                   "", 576, 720, 270, 405},
        ReportCase{"UnknownAspectIsSquare", VESPARO_SIZE R"(, "sample_aspect_ratio": "0:1")", "", 1280, 720, 0, 1280},
        ReportCase{"AspectBeyondEightIsRefused", VESPARO_SIZE R"(, "sample_aspect_ratio": "9:1")",
                   "the clip's sample aspect ratio 9:1 is beyond 1:8 to 8:1", 0, 0, 0},
        ReportCase{"AspectShowingTooWideIsRefused", VESPARO_SIZE R"(, "sample_aspect_ratio": "8:1")",
                   "the clip's pixels (sample aspect ratio 8:1) show it 10240 pixels wide; 16 to 8192 are supported", 0,
                   0, 0},
        ReportCase{"TagOfControlsIsShownSafely", VESPARO_SIZE R"(, "color_range": "\u001b[2J")",
                   "the clip's colour range (color_range) tag \"?[2J\" is not one ffmpeg knows", 0, 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ffprobe's list of a clip's packet times (in the order they are stored, B-frames after the frames
// they come before) is the clip author's too: read as the frames' times from the first, in the
// order they are shown, or refused with a message.
struct TimesCase {
  const char* name;
  const char* list;
  const char* error;  // empty: read as micros
  std::vector<long long> micros;
};

void PrintTo(const TimesCase& c, std::ostream* out) { *out << c.name; }

class FrameTimeLists : public ::testing::TestWithParam<TimesCase> {};

TEST_P(FrameTimeLists, AreReadInShownOrderOrRefused) {
  const TimesCase& c = GetParam();
  std::vector<long long> micros;
  std::string error;
  const bool read = vesparo::render::ParseFrameTimes(c.list, &micros, &error);
  if (*c.error != 0) {
    EXPECT_FALSE(read);
    EXPECT_EQ(error, c.error);
    return;
  }
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(micros, c.micros);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FrameTimeLists,
    ::testing::Values(
        TimesCase{
            "StoredOrderIsShownOrder", "1.400000,\n1.500000\n1.466667\n1.433333\n", "", {0, 33333, 66667, 100000}},
        TimesCase{"UnevenTimesAreKept", "0.000000\n0.100000\n0.699000\n1.050000\n", "", {0, 100000, 699000, 1050000}},
        TimesCase{"PacketWithoutTimeIsRefused", "0.000000\nN/A\n", "a video packet of the clip has no time (N/A)", {}},
        TimesCase{"TimeBeyondTenMillionSecondsIsRefused", "1e8\n", "a video packet of the clip has no time (1e8)", {}},
        TimesCase{"EmptyListIsRefused", "", "the clip's video has no packets", {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

#undef VESPARO_MATRIX
#undef VESPARO_SIZE

}  // namespace
