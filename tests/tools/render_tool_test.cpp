// The render tool's own parts: the title file's checks, outputs that are written whole or not at
// all, file name patterns, and the exit statuses of the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/module_folder.h"
#include "tests/support/render_tool_runs.h"
#include "tools/outputs/contact_sheet.h"
#include "tools/outputs/output_file.h"
#include "tools/outputs/png_output.h"
#include "tools/outputs/video_output.h"
#include "tools/outputs/webp_animation.h"
#include "tools/title/files/png_io.h"
#include "tools/title/files/title_file.h"
#include "tools/title/files/track_file.h"
#include "tools/title/title_records.h"
#include "tools/title/title_session.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

using vesparo::test_support::RunTool;

using vesparo::render::ParseTitleFile;
using vesparo::render::TitleDocument;
using vesparo::render::TitleTrack;

// The one title of a title file that must read.
TitleTrack ReadGood(const std::string& json) {
  vesparo::render::Result<TitleTrack> title = ParseTitleFile(json, "t.json");
  if (!title) {
    ADD_FAILURE() << title.Error().message;
    return TitleTrack{{}, {}, {vesparo::render::TrackTitle{}}, {}};
  }
  return std::move(title).Value();
}

struct BadField {
  const char* name;
  std::string json;
  const char* message;  // expected in the error
};

class TitleFileChecks : public ::testing::TestWithParam<BadField> {};

TEST_P(TitleFileChecks, NameTheFileTheFieldAndWhatWasExpected) {
  const BadField& c = GetParam();
  const vesparo::render::Result<TitleTrack> title = ParseTitleFile(c.json, "titles/x.json");
  ASSERT_FALSE(title) << "accepted";
  const vesparo::render::Failure& failure = title.Error();
  EXPECT_EQ(failure.kind, vesparo::render::FailureKind::kBadInput);
  EXPECT_NE(failure.message.find(c.message), std::string::npos) << failure.message;
  EXPECT_EQ(failure.message.rfind("titles/x.json: ", 0), 0u) << failure.message;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TitleFileChecks,
    ::testing::Values(
        BadField{"NotJson", "{\"text\": ", "not valid JSON"},
        // nlohmann-json reports a number beyond the range of a double as out_of_range, not as a parse error.
        BadField{"NumberTooLargeForADouble", R"({"text": {"lines": ["a"]}, "frame": {"rate": 1e999}})",
                 "not valid JSON"},
        BadField{"NoText", "{}", "/: expected a field \"text\""},
        BadField{"UnknownTopField", R"({"text": {"lines": ["a"]}, "colour": 1})", "/colour: expected no such field"},
        BadField{"LinesNotStrings", R"({"text": {"lines": [1]}})", "/text/lines/0: expected a string"},
        BadField{"NoLines", R"({"text": {"lines": []}})", "/text/lines: expected an array of 1 to 1000 strings"},
        BadField{"LineTooLong", "{\"text\": {\"lines\": [\"" + std::string(256, 'a') + "\"]}}",
                 "/text/lines/0: expected a line of at most 255"},
        BadField{"BadUtf8", "{\"text\": {\"lines\": [\"\xC3\"]}}", "not valid JSON"},
        BadField{"BadColour", R"({"text": {"lines": ["a"], "color": "#12345G"}})",
                 "/text/color: expected a colour as \"#RRGGBB\""},
        BadField{"SizeTooLarge", R"({"text": {"lines": ["a"], "size": 5000000000}})",
                 "/text/size: expected a whole number from 1 to 2000"},
        BadField{"SizeFractional", R"({"text": {"lines": ["a"], "size": 12.5}})", "/text/size: expected a whole"},
        BadField{"BadAlignment", R"({"text": {"lines": ["a"], "align": "middle"}})",
                 "/text/align: expected one of \"left\", \"center\", \"right\""},
        BadField{"BadTitleSize", R"({"text": {"lines": ["a"], "title_size": "big"}})", "/text/title_size: expected"},
        BadField{"UnknownEffect", R"({"text": {"lines": ["a"]}, "effect": {"name": "fadde"}})",
                 "/effect/name: expected an effect name: fade, wipe-in"},
        BadField{"NameAndType", R"({"text": {"lines": ["a"]}, "effect": {"name": "fade", "type": 2}})",
                 "/effect/type: expected either"},
        BadField{"NegativeDuration", R"({"text": {"lines": ["a"]}, "effect": {"duration": -1}})",
                 "/effect/duration: expected a number from"},
        BadField{"DurationNotANumber", R"({"text": {"lines": ["a"]}, "effect": {"duration": "3s"}})",
                 "/effect/duration: expected a number"},
        BadField{"FrameTooSmall", R"({"text": {"lines": ["a"]}, "frame": {"size": [8, 8]}})", "/frame/size/0:"},
        BadField{"FrameSizeShape", R"({"text": {"lines": ["a"]}, "frame": {"size": [640]}})", "/frame/size: expected"},
        BadField{"BadPosition", R"({"text": {"lines": ["a"]}, "start": "middle"})", "/start: expected one of"},
        BadField{"BadPlateEnvelope", R"({"text": {"lines": ["a"]}, "plate": {"envelope": "slow"}})",
                 "/plate/envelope: expected one of"},
        BadField{"PlateAlpha", R"({"text": {"lines": ["a"]}, "plate": {"alpha": 300}})", "/plate/alpha: expected"},
        BadField{"MissingImage", R"({"text": {"lines": ["a"]}, "background": {"image": "none.png"}})",
                 "/background/image: expected a readable PNG image"},
        BadField{"Checkerboard", R"({"text": {"lines": ["a"]}, "background": {"checkerboard": ["#000000"]}})",
                 "/background/checkerboard: expected two colours"},
        BadField{"PointerEscapes", R"({"text": {"lines": ["a"]}, "a/b~c": 1})", "/a~1b~0c: expected no such field"},
        BadField{"BadBlend", R"({"text": {"lines": ["a"]}, "blend": "gamma"})", "/blend: expected one of"},
        BadField{"EmptyEffectList", R"({"text": {"lines": ["a"]}, "effect": []})",
                 "/effect: expected an effect or an array of 1 to 64 effects"},
        BadField{"BadEffectInList", R"({"text": {"lines": ["a"]}, "effect": [{"name": "fade"}, {"name": "fad"}]})",
                 "/effect/1/name: expected an effect name"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TitleFile, ReadsEveryField) {
  const TitleTrack file = ReadGood(R"({
    "text": {"lines": ["Grüße", "Line two"], "font": "DejaVu Serif", "size": 36, "bold": true, "italic": true,
             "color": "#FF8000", "outline": {"color": "#000010"}, "shadow": true, "align": "right",
             "margin": [10, 4], "title_size": [600, 120]},
    "effect": {"name": "wipe-out", "duration": 2.5},
    "frame": {"size": [1920, 1080], "rate": 25},
    "start": "lower-third", "target": [10, 20, 90, 80],
    "plate": {"envelope": "wipe-in", "gradient": "fade-up", "shadow": "white", "color": "#102030", "alpha": 200},
    "background": {"checkerboard": ["#000000", "#FFFFFF"], "cell": 8}, "blend": "linear"})");
  ASSERT_EQ(file.titles.size(), 1u);
  const TitleDocument& document = file.titles.front().document;
  EXPECT_EQ(document.text.lines[0], u"Grüße");
  EXPECT_EQ(document.text.fontFace, u"DejaVu Serif");
  EXPECT_TRUE(document.text.outline && document.text.shadow);
  ASSERT_EQ(document.effects.size(), 1u);
  EXPECT_EQ(document.effects[0].type, 2);
  EXPECT_EQ(document.effects[0].wipeMode, 2);
  EXPECT_EQ(file.frame.width, 1920);
  EXPECT_EQ(file.frame.height, 1080);
  EXPECT_EQ(file.frame.rate, 25.0);
  EXPECT_TRUE(file.frame.sizeGiven && file.frame.rateGiven);
  EXPECT_EQ(file.frame.background.kind, vesparo::refhost::Background::Kind::kCheckerboard);
  EXPECT_EQ(file.frame.blend, vesparo::refhost::BlendSpace::kLinear);

  const vesparo::render::TitleTextRecord record(document.text, 600, 120);
  const TitleTextSpec* spec = record.Spec();
  EXPECT_EQ(spec->font.lfHeight, 72);  // double-resolution pixels
  EXPECT_EQ(spec->marginX, 20);
  EXPECT_EQ(spec->textColor, 0x000080FFu);
  EXPECT_EQ(spec->outlineColor, 0x00100000u);
  EXPECT_EQ(spec->alignment, 6);
  EXPECT_EQ(spec->lineCount, 2u);
  EXPECT_EQ(TitleLineLength(TitleLine(spec, 0)), 5);

  const RECT start = vesparo::render::StartRect(document, file.frame, 600, 120);
  EXPECT_EQ(start.left, 660);
  EXPECT_EQ(start.right - start.left, 600);
  const EffectParams params = vesparo::render::BuildEffectParams(document, document.effects[0], start);
  EXPECT_EQ(params.plateStyle, 0x00040502u);
  EXPECT_EQ(params.plateColor, 0x00302010u);
  // The target keys in the order the component looks them up, then the wipe mode.
  const INT32 keys[5] = {params.properties[0].key, params.properties[1].key, params.properties[2].key,
                         params.properties[3].key, params.properties[4].key};
  EXPECT_EQ((std::vector<INT32>(keys, keys + 5)), (std::vector<INT32>{1, 2, 3, 4, 5}));
  EXPECT_EQ(params.properties[4].value, 2);
}

// Effects in turn: each is a stretch of frames of its own, and a sheet by effect takes the middle
// of equal parts of each stretch.
TEST(TitleFile, PlaysAListOfEffectsInTurn) {
  const TitleTrack file = ReadGood(
      R"({"text": {"lines": ["a"]}, "frame": {"rate": 10},
          "effect": [{"name": "fade", "duration": 0.5}, {"name": "spin-in", "duration": 1.0}]})");
  const TitleDocument& document = file.titles.front().document;
  ASSERT_EQ(document.effects.size(), 2u);
  EXPECT_EQ(document.effects[1].type, 6);
  const vesparo::render::TitleSession session(document, file.frame, nullptr);
  EXPECT_EQ(session.FrameCount(), 15);
  EXPECT_EQ(session.EffectCount(), 2);
  EXPECT_EQ(session.FramesByEffect(2), (std::vector<int>{1, 3, 7, 12}));
}

TEST(TitleFile, EveryExampleReads) {
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VESPARO_EXAMPLES_DIR)) {
    // Tracks and subtitle styles have checks of their own.
    if (entry.path().extension() != ".json" || entry.path().filename() == "subtitle-style.json") continue;
    const vesparo::render::Result<vesparo::render::TitlesFile> file =
        vesparo::render::ReadTitleOrTrackFile(entry.path());
    ASSERT_TRUE(file) << file.Error().message;
    if (file->trackFile) continue;
    ++examples;
    const vesparo::render::Result<TitleTrack> title = vesparo::render::ReadTitleFile(entry.path());
    EXPECT_TRUE(title) << entry.path() << ": " << title.Error().message;
  }
  EXPECT_GT(examples, 0);
}

TEST(FileNamePattern, AcceptsOneNumberField) {
  EXPECT_EQ(vesparo::render::FileNamePattern::Parse("f/%04d.png")->Name(7), "f/0007.png");
  EXPECT_EQ(vesparo::render::FileNamePattern::Parse("%d-100%%.png")->Name(12), "12-100%.png");
  for (const char* bad : {"a%s.png", "%d%d.png", "%n.png", "%00d.png", "100%%.png", "%4d.png", "%x.png"})
    EXPECT_FALSE(vesparo::render::FileNamePattern::Parse(bad)) << bad;
}

struct OutputFolder : vesparo::test_support::TempFolder {
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(OutputFile, RenamesOntoTheTargetOnlyWhenComplete) {
  OutputFolder folder;
  const auto target = folder.Path() / "out.bin";
  {
    vesparo::render::OutputFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(file.TemporaryPath().parent_path(), folder.Path());
  }  // abandoned
  EXPECT_TRUE(folder.Names().empty());
  std::string error;
  ASSERT_TRUE(vesparo::render::WriteWholeFile(target, "abc", 3, &error)) << error;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(std::filesystem::file_size(target), 3u);
}

TEST(OutputFile, ReportsTheSystemErrorForAFolderThatIsMissing) {
  OutputFolder folder;
  std::string error;
  EXPECT_FALSE(vesparo::render::WriteWholeFile(folder.Path() / "missing" / "out.png", "x", 1, &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// Frames from a source that fails at one index.
vesparo::render::FrameSource FailingSource(int failAt, std::vector<std::uint8_t>* pixels) {
  return [failAt, pixels](int index, std::string* error) -> const std::vector<std::uint8_t>* {
    if (index == failAt) {
      *error = "frame failed";
      return nullptr;
    }
    std::fill(pixels->begin(), pixels->end(), static_cast<std::uint8_t>(index * 10));
    return pixels;
  };
}

TEST(FrameOutputs, LeaveNoFileWhenAFrameFails) {
  OutputFolder folder;
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  std::string error;
  const auto ignore = [](int, int) {};
  EXPECT_FALSE(vesparo::render::WriteAnimatedWebp(folder.Path() / "a.webp", 5, 10.0, 16, 8, FailingSource(3, &pixels),
                                                  ignore, &error));
  EXPECT_FALSE(vesparo::render::WriteContactSheet(folder.Path() / "s.png", 2, 2, 320, 5, 16, 8,
                                                  FailingSource(4, &pixels), ignore, &error));
  // A series too leaves nothing: its frames wait in a staging folder until the last is written.
  const auto pattern = vesparo::render::FileNamePattern::Parse((folder.Path() / "f%02d.png").string());
  EXPECT_FALSE(vesparo::render::WriteFrameSeries(*pattern, 5, 16, 8, FailingSource(2, &pixels), ignore, &error));
  EXPECT_TRUE(folder.Names().empty());
}

TEST(FrameOutputs, WriteWhatTheSourceRenders) {
  OutputFolder folder;
  std::vector<std::uint8_t> pixels(40 * 20 * 4);
  std::string error;
  const auto ignore = [](int, int) {};
  ASSERT_TRUE(vesparo::render::WriteContactSheet(folder.Path() / "s.png", 3, 2, 20, 11, 40, 20,
                                                 FailingSource(-1, &pixels), ignore, &error))
      << error;
  vesparo::render::RgbaImage sheet;
  ASSERT_TRUE(vesparo::render::ReadPng(folder.Path() / "s.png", &sheet, &error)) << error;
  EXPECT_EQ(sheet.width, 3 * 20 + 4 * 4);  // cells halved to 20 × 10 with 4-pixel gaps
  EXPECT_EQ(sheet.height, 2 * 10 + 3 * 4);
  // The last cell shows the last frame (index 10).
  const std::uint8_t* last = sheet.pixels.data() + ((4 + 10 + 4 + 5) * sheet.width + (4 + 2 * 24 + 5)) * 4;
  EXPECT_EQ(last[0], 100);
  ASSERT_TRUE(vesparo::render::WriteAnimatedWebp(folder.Path() / "a.webp", 4, 10.0, 40, 20, FailingSource(-1, &pixels),
                                                 ignore, &error))
      << error;
  EXPECT_GT(std::filesystem::file_size(folder.Path() / "a.webp"), 0u);
}

TEST(VideoOutput, HandsFfmpegAnArgumentListWithTheFileProtocol) {
  const auto arguments =
      vesparo::render::FfmpegArguments("ffmpeg", 320, 180, 29.97, "matroska", "/out/a b;rm x.mkv.tmp", false);
  EXPECT_EQ(arguments.front(), "ffmpeg");
  EXPECT_EQ(arguments.back(), "file:/out/a b;rm x.mkv.tmp");
  EXPECT_EQ(arguments[arguments.size() - 2], "matroska");
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), "320x180"), arguments.end());
  EXPECT_NE(std::find(arguments.begin(), arguments.end(), "29.97"), arguments.end());
}

struct VideoCase {
  const char* name;
  const char* script;  // the fake ffmpeg's body; empty: no such program
  bool succeeds;
  const char* message;
};

class VideoOutput : public ::testing::TestWithParam<VideoCase> {};

// A fake ffmpeg that writes its input into the last argument's file, fails, or is missing.
TEST_P(VideoOutput, WritesTheTargetOnlyWhenFfmpegSucceeds) {
  const VideoCase& c = GetParam();
  OutputFolder folder;
  std::string program = (folder.Path() / "no-such-ffmpeg").string();
  if (*c.script != 0) {
    program = (folder.Path() / "fake-ffmpeg").string();
    std::ofstream(program) << "#!/bin/sh\n" << c.script << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  std::string error;
  const bool ok = vesparo::render::WriteVideo(
      folder.Path() / "out.mp4", "mp4", program, 6, 25.0, 16, 8, false, FailingSource(-1, &pixels), [](int, int) {},
      &error);
  EXPECT_EQ(ok, c.succeeds) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  std::filesystem::remove(program);
  if (c.succeeds) {
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.mp4"});
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "out.mp4"), pixels.size() * 6);
  } else {
    EXPECT_TRUE(folder.Names().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, VideoOutput,
    ::testing::Values(VideoCase{"Succeeds", "for a; do out=$a; done; cat > \"${out#file:}\"", true, ""},
                      VideoCase{"Missing", "", false, "video output needs ffmpeg, which was not found"},
                      VideoCase{"FailsAfterReading", "cat > /dev/null; exit 3", false, "ffmpeg failed (exit status 3)"},
                      VideoCase{"StopsReading", "exec 0<&-; sleep 0.2; exit 1", false, "ffmpeg"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RenderTool, ExitStatuses) {
  OutputFolder folder;
  const auto good = folder.Path() / "good.json";
  std::ofstream(good) << R"({"text": {"lines": ["Hi"], "title_size": [200, 60]}, "frame": {"size": [160, 90]}})";
  const auto broken = folder.Path() / "broken.json";
  std::ofstream(broken) << R"({"text": {"lines": ["Hi"]}, "effect": {"duration": "long"}})";
  const auto out = (folder.Path() / "out.png").string();
  EXPECT_EQ(RunTool({broken.string(), "-o", out, "-q"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({(folder.Path() / "none.json").string(), "-o", out, "-q"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({good.string(), "-o", (folder.Path() / "out.gif").string(), "-q"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({good.string(), "-o", (folder.Path() / "f%04d.mp4").string(), "-q"}),
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({good.string(), "-o", (folder.Path() / "f%s.png").string(), "-q"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({good.string(), "-o", out, "--sheet", "0x3", "-q"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({good.string(), "-o", out, "--no-such-option"}), vesparo::render::kExitBadInput);
  EXPECT_EQ(RunTool({good.string(), "-o", out, "-q", "--component", (folder.Path() / "Vesparo.DLL").string()}),
            vesparo::render::kExitFailure);
  // An output that cannot be written fails before anything is rendered.
  EXPECT_EQ(RunTool({good.string(), "-o", (folder.Path() / "missing" / "out.png").string(), "-q"}),
            vesparo::render::kExitFailure);
  EXPECT_EQ(RunTool({good.string(), "-o", (folder.Path() / "missing" / "f%03d.png").string(), "-q"}),
            vesparo::render::kExitFailure);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"broken.json", "good.json"}));
}

}  // namespace

namespace {

// The command with a component that draws: the stand-in shows the left half of its title white,
// fading in over the effect.
TEST(RenderTool, DrawsTheComponentsFramesIntoEachOutput) {
  OutputFolder folder;
  const auto component = folder.Path() / "Vesparo.DLL";
  std::filesystem::copy_file(vesparo::test_support::BinDirectory() / "StandInComponent.DLL", component);
  const auto title = folder.Path() / "title.json";
  // The stand-in inks its whole title, so the size is given: what "auto" gives without ink beyond the text.
  std::ofstream(title)
      << R"({"text": {"lines": ["Hi"], "title_size": [201, 51]}, "effect": {"name": "fade", "duration": 1},
                              "frame": {"size": [160, 90], "rate": 10}, "start": "center",
                              "background": "#000000"})";
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {title.string(), "-q", "--component", component.string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(args);
  };
  const auto png = folder.Path() / "last.png";
  ASSERT_EQ(run({"-o", png.string(), "--at", "0.9"}), 0);
  vesparo::render::RgbaImage image;
  std::string error;
  ASSERT_TRUE(vesparo::render::ReadPng(png, &image, &error)) << error;
  ASSERT_EQ(image.width, 160);
  // The 200 × 50 title centred at (-20, 20): its white half covers x from -20 to 80.
  auto red = [&](int x, int y) { return image.pixels[(static_cast<std::size_t>(y) * 160 + x) * 4]; };
  EXPECT_EQ(red(40, 45), 255);
  EXPECT_EQ(red(120, 45), 0);
  EXPECT_EQ(red(40, 5), 0);
  ASSERT_EQ(run({"-o", (folder.Path() / "first.png").string(), "--at", "0"}), 0);
  ASSERT_TRUE(vesparo::render::ReadPng(folder.Path() / "first.png", &image, &error)) << error;
  EXPECT_EQ(red(40, 45), 0);  // alpha 0 on the first frame

  EXPECT_EQ(run({"-o", (folder.Path() / "sheet.png").string(), "--sheet", "5x2"}), 0);
  EXPECT_EQ(run({"-o", (folder.Path() / "anim.webp").string()}), 0);
  std::filesystem::create_directory(folder.Path() / "frames");
  EXPECT_EQ(run({"-o", (folder.Path() / "frames" / "%03d.png").string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "frames" / "009.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "frames" / "010.png"));
  EXPECT_EQ(run({"-o", (folder.Path() / "none" / "x.webp").string()}), vesparo::render::kExitFailure);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Vesparo.DLL", "anim.webp", "first.png", "frames", "last.png",
                                                      "sheet.png", "title.json"}));
}

}  // namespace
