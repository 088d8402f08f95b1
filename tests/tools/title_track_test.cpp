// Title tracks: the track file's checks; titles on screen drawn one over the other in layer order;
// a track's frame equal to its title's frame alone where nothing overlaps; the spans of
// back-to-back cues; only the titles on screen held however long the track is; and the command
// with a track or subtitles, over a clip.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "host/effect_codes.h"
#include "tests/support/ffmpeg_runs.h"
#include "tests/support/module_folder.h"
#include "tests/support/render_tool_run.h"
#include "tools/title/component_host.h"
#include "tools/title/cue_wrap.h"
#include "tools/title/title_records.h"
#include "tools/title/warnings.h"
#include "tools/title/files/png_io.h"
#include "tools/title/files/subtitles/srt_reader.h"
#include "tools/title/files/subtitles/webvtt_reader.h"
#include "tools/title/files/subtitles/subtitle_file.h"
#include "tools/title/files/track_file.h"
#include "tools/title/timeline.h"
#include "tools/title/title_session.h"
#include "tools/title/track_session.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

using vesparo::render::ComponentHost;
using vesparo::render::DrawnFrame;
using vesparo::render::Result;
using vesparo::render::TitleTrack;
using vesparo::render::TrackSession;
using vesparo::test_support::DecodeFrames;
using vesparo::test_support::HaveFfmpeg;
using vesparo::test_support::RunRenderTool;

// What must read: the value, or a failure of the test and an empty track.
template <class T>
T Good(Result<T> read) {
  if (!read) {
    ADD_FAILURE() << read.Error().message;
    return T{};
  }
  return std::move(read).Value();
}

TitleTrack Track(const std::string& json) { return Good(vesparo::render::ParseTrackFile(json, "tracks/t.json")); }

// A frame that must be drawn: its pixels, or a failure of the test and null.
const std::vector<std::uint8_t>* Drawn(const DrawnFrame& frame) {
  if (!frame) {
    ADD_FAILURE() << frame.Error().message;
    return nullptr;
  }
  return *frame;
}

struct BadTrack {
  const char* name;
  std::string json;
  const char* message;
};

class TrackFileChecks : public ::testing::TestWithParam<BadTrack> {};

TEST_P(TrackFileChecks, NameTheFileTheFieldAndWhatWasExpected) {
  const BadTrack& c = GetParam();
  const Result<TitleTrack> track = vesparo::render::ParseTrackFile(c.json, "tracks/t.json");
  ASSERT_FALSE(track) << "accepted";
  EXPECT_EQ(track.Error().kind, vesparo::render::FailureKind::kBadInput);
  EXPECT_EQ(track.Error().message.rfind(std::string("tracks/t.json: ") + c.message, 0), 0u) << track.Error().message;
}

const std::string kTitle = R"("text": {"lines": ["a"]})";

INSTANTIATE_TEST_SUITE_P(
    Fields, TrackFileChecks,
    ::testing::Values(
        BadTrack{"NotJson", "{\"titles\": [", "not valid JSON"},
        BadTrack{"NoTitles", R"({"frame": {"rate": 25}})", "/: expected a field \"titles\""},
        BadTrack{"EmptyTitles", R"({"titles": []})", "/titles: expected an array of 1 to 100000 titles"},
        BadTrack{"TitleNotAnObject", R"({"titles": [1]})", "/titles/0: expected a title"},
        BadTrack{"NoAt", "{\"titles\": [{" + kTitle + "}]}", "/titles/0: expected a field \"at\""},
        BadTrack{"NegativeAt", "{\"titles\": [{\"at\": -1, " + kTitle + "}]}",
                 "/titles/0/at: expected a number from 0"},
        BadTrack{"FractionalLayer", "{\"titles\": [{\"at\": 0, \"layer\": 0.5, " + kTitle + "}]}",
                 "/titles/0/layer: expected a whole number from -1000 to 1000"},
        BadTrack{"FrameInATitle",
                 "{\"titles\": [{\"at\": 0, " + kTitle + "}, {\"at\": 1, \"frame\": {\"rate\": 5}, " + kTitle + "}]}",
                 "/titles/1/frame: expected no such field in a title of a track"},
        BadTrack{"BadFieldOfATitle", R"({"titles": [{"at": 0, "text": {"lines": ["a"], "size": 0}}]})",
                 "/titles/0/text/size: expected a whole number from 1 to 2000"},
        BadTrack{"NoTextInATitle", R"({"titles": [{"at": 0}]})", "/titles/0: expected a field \"text\""},
        BadTrack{"UnknownFieldOfATitle", "{\"titles\": [{\"at\": 0, \"colour\": 1, " + kTitle + "}]}",
                 "/titles/0/colour: expected no such field (known: at, layer, text, effect, start, target, "
                 "plate)"},
        BadTrack{"UnknownTrackField", "{\"titles\": [{\"at\": 0, " + kTitle + "}], \"length\": 3}",
                 "/length: expected no such field"},
        BadTrack{"BadTrackFrame", "{\"titles\": [{\"at\": 0, " + kTitle + "}], \"frame\": {\"rate\": 0}}",
                 "/frame/rate: expected a number from 1 to 240"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A file whose titles are under another name is a track without "titles", not a title file
// without "text"; an effect array is no such thing.
TEST(TrackFile, AMisspeltTitlesArrayIsATrackWithoutTitles) {
  const auto misspelt =
      vesparo::render::ParseTitleOrTrackFile(R"({"title": [{"at": 0, "text": {"lines": ["a"]}}]})", "t.json");
  ASSERT_FALSE(misspelt);
  EXPECT_EQ(misspelt.Error().message, "t.json: /: expected a field \"titles\" with the track's titles");
  const auto noText = vesparo::render::ParseTitleOrTrackFile(R"({"effect": [{"name": "fade"}]})", "t.json");
  ASSERT_FALSE(noText);
  EXPECT_EQ(noText.Error().message, "t.json: /: expected a field \"text\"");
}

TEST(TrackFile, GivesEveryTitleTheTracksFrame) {
  const TitleTrack track = Track(R"({"frame": {"size": [640, 360], "rate": 25}, "background": "#102030",
      "blend": "linear", "titles": [{"at": 1.5, "layer": 2, "text": {"lines": ["One"]}, "effect": {"name": "spin-in"}},
                                    {"at": 0, "text": {"lines": ["Two"]}}]})");
  EXPECT_EQ(track.frame.width, 640);
  EXPECT_EQ(track.frame.height, 360);
  EXPECT_EQ(track.frame.rate, 25.0);
  EXPECT_TRUE(track.frame.sizeGiven && track.frame.rateGiven);
  EXPECT_EQ(track.frame.background.colour.b, 0x30);
  EXPECT_EQ(track.frame.blend, vesparo::refhost::BlendSpace::kLinear);
  ASSERT_EQ(track.titles.size(), 2u);
  EXPECT_EQ(track.titles[0].at, 1.5);
  EXPECT_EQ(track.titles[0].layer, 2);
  EXPECT_EQ(track.titles[0].name, "title 1");
  EXPECT_EQ(track.titles[0].document.effects[0].type, effect_type::kSpinIn);
  EXPECT_EQ(track.titles[1].layer, 0);
}

TEST(TrackFile, TheExamplesRead) {
  const std::filesystem::path examples = VESPARO_EXAMPLES_DIR;
  const auto track = Good(vesparo::render::ReadTitleOrTrackFile(examples / "track.json"));
  EXPECT_TRUE(track.trackFile);
  EXPECT_GT(track.track.titles.size(), 1u);
  const auto title = Good(vesparo::render::ReadTitleOrTrackFile(examples / "lower-third.json"));
  EXPECT_FALSE(title.trackFile);
  EXPECT_EQ(title.track.titles.size(), 1u);
  EXPECT_GT(Good(vesparo::render::ReadTrackFile(examples / "track.json")).titles.size(), 1u);
  const auto cues = vesparo::render::ReadSubtitleFile(examples / "subtitles.srt");
  ASSERT_TRUE(cues) << cues.Error().message;
  const TitleTrack subtitles = vesparo::render::TrackFromSubtitles(
      *cues, Good(vesparo::render::ReadSubtitleStyle(examples / "subtitle-style.json")));
  ASSERT_EQ(subtitles.titles.size(), 4u);
  EXPECT_EQ(subtitles.titles[1].name, "cue 2 (line 6)");
  EXPECT_TRUE(subtitles.titles[1].document.text.italic);  // <i> over the whole cue
  EXPECT_EQ(subtitles.titles[1].at, 1.4);
  EXPECT_EQ(subtitles.titles[1].until, 2.8);
}

TEST(SubtitleStyle, TakesOneEffectAndNeedsNoLines) {
  const TitleTrack style =
      Good(vesparo::render::ParseSubtitleStyle(R"({"text": {"size": 20}, "effect": {"name": "wipe-in"}})", "s.json"));
  ASSERT_EQ(style.titles.size(), 1u);
  EXPECT_EQ(style.titles[0].document.text.size, 20);
  EXPECT_EQ(style.titles[0].document.effects.size(), 1u);
  const Result<TitleTrack> two =
      vesparo::render::ParseSubtitleStyle(R"({"text": {}, "effect": [{"name": "fade"}, {"name": "fade"}]})", "s.json");
  ASSERT_FALSE(two) << "accepted";
  EXPECT_EQ(two.Error().message.rfind("s.json: /effect: expected one effect", 0), 0u) << two.Error().message;
}

vesparo::render::ComponentMaker MakerFor(const ComponentHost& host) {
  return [&host] { return host.CreateObject(); };
}

std::array<std::uint8_t, 3> Pixel(const std::vector<std::uint8_t>& frame, int width, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
  return {frame[at], frame[at + 1], frame[at + 2]};
}

// Two titles on opaque plates over the same rectangle: A (red) from 0 s, B (blue) from 0.2 s.
std::string PlatesTrack(int layerA, int layerB) {
  auto title = [](double at, int layer, const char* colour) {
    return "{\"at\": " + std::to_string(at) + ", \"layer\": " + std::to_string(layer) +
           R"(, "text": {"lines": ["x"], "size": 10, "title_size": [120, 50]}, "effect": {"name": "fade", "duration": 1},
              "start": [20, 20, 140, 70], "plate": {"envelope": "constant", "color": ")" +
           colour + "\", \"alpha\": 255}}";
  };
  return R"({"frame": {"size": [160, 90], "rate": 10}, "background": "#000000", "titles": [)" +
         title(0.0, layerA, "#FF0000") + ", " + title(0.2, layerB, "#0000FF") + "]}";
}

struct LayerCase {
  const char* name;
  int layerA, layerB;
  std::array<std::uint8_t, 3> onTop;
};

class TrackLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(TrackLayers, DrawOverlappingTitlesInLayerOrder) {
  const LayerCase& c = GetParam();
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  TrackSession frames(Track(PlatesTrack(c.layerA, c.layerB)), MakerFor(host));
  EXPECT_EQ(frames.FrameCount(), 12);  // B ends at 0.2 s + 1 s
  const std::vector<std::uint8_t>* frame = Drawn(frames.RenderFrame(1));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(*frame, 160, 24, 24), (std::array<std::uint8_t, 3>{255, 0, 0}));  // A alone
  EXPECT_EQ(Pixel(*frame, 160, 5, 5), (std::array<std::uint8_t, 3>{0, 0, 0}));
  frame = Drawn(frames.RenderFrame(5));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frames.LiveTitles(), 2);
  EXPECT_EQ(Pixel(*frame, 160, 24, 24), c.onTop);
  frame = Drawn(frames.RenderFrame(11));  // A has ended
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frames.LiveTitles(), 1);
  EXPECT_EQ(Pixel(*frame, 160, 24, 24), (std::array<std::uint8_t, 3>{0, 0, 255}));
}

// Two overlapping titles drawn into the caller's pixels: into another frame, in place, and into a
// frame of which only the rectangles each title asks for are filled in (as over a 4:2:0 clip,
// where no pixel is filled twice, so that the later title keeps what the earlier one drew): the
// same pixels as the frame drawn over the clip, and nothing drawn outside those rectangles.
TEST(TrackInto, DrawsIntoTheCallersFrameAsOverTheClip) {
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  // Plates that overlap in part, the one on top see-through.
  TrackSession frames(Track(R"({"frame": {"size": [160, 90], "rate": 10}, "titles": [
      {"at": 0, "text": {"lines": ["A"], "size": 10, "title_size": [80, 40], "color": "#FFFF00"},
       "effect": {"name": "fade", "duration": 1}, "start": [20, 20, 100, 60],
       "plate": {"envelope": "constant", "color": "#FF0000", "alpha": 200}},
      {"at": 0.2, "text": {"lines": ["B"], "size": 10, "title_size": [80, 40]}, "effect": {"name": "spin-in", "duration": 1},
       "start": [60, 40, 140, 80], "plate": {"envelope": "constant", "color": "#0000FF", "alpha": 160}}]})"),
                      MakerFor(host));
  const std::size_t bytes = 160 * 90 * 4;
  std::vector<std::uint8_t> clip(bytes);
  for (std::size_t i = 0; i < bytes; ++i) clip[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 7 % 251);
  for (int index : {1, 5, 11}) {
    const std::vector<std::uint8_t>* over = Drawn(frames.RenderFrameOver(index, clip));
    ASSERT_NE(over, nullptr);
    const std::vector<std::uint8_t> expected = *over;
    std::vector<std::uint8_t> target(bytes, 0x55);
    vesparo::render::FrameInto into;
    into.under = clip.data();
    into.target = target.data();
    ASSERT_FALSE(frames.RenderFrameInto(index, into));
    EXPECT_TRUE(target == expected) << "frame " << index << " into another frame";
    std::vector<std::uint8_t> inPlace = clip;
    into.under = into.target = inPlace.data();
    ASSERT_FALSE(frames.RenderFrameInto(index, into));
    EXPECT_TRUE(inPlace == expected) << "frame " << index << " in place";
    // Only what the titles reach, filled in as asked.
    std::vector<std::uint8_t> under(bytes, 0), partial(bytes, 0);
    std::vector<bool> filled(bytes / 4, false);
    int asked = 0;
    into.under = under.data();
    into.target = partial.data();
    into.whole = false;
    into.ready = [&](const RECT& bounds) {
      ++asked;
      for (LONG y = bounds.top; y < bounds.bottom; ++y)
        for (LONG x = bounds.left; x < bounds.right; ++x) {
          const std::size_t pixel = static_cast<std::size_t>(y) * 160 + static_cast<std::size_t>(x);
          if (filled[pixel]) continue;
          filled[pixel] = true;
          for (int c = 0; c < 4; ++c) under[pixel * 4 + c] = partial[pixel * 4 + c] = clip[pixel * 4 + c];
        }
    };
    ASSERT_FALSE(frames.RenderFrameInto(index, into));
    EXPECT_EQ(asked, frames.LiveTitles()) << "frame " << index;
    int wrong = 0;
    for (std::size_t pixel = 0; pixel < bytes / 4; ++pixel)
      for (int c = 0; c < 4; ++c)
        wrong += (filled[pixel] ? partial[pixel * 4 + c] : clip[pixel * 4 + c]) != expected[pixel * 4 + c] ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "frame " << index << " drawn into the rectangles asked for";
  }
}

INSTANTIATE_TEST_SUITE_P(Order, TrackLayers,
                         ::testing::Values(LayerCase{"HigherLayerOverLower", 0, 1, {0, 0, 255}},
                                           LayerCase{"LowerLayerUnderHigher", 1, 0, {255, 0, 0}},
                                           LayerCase{"SameLayerInTrackOrder", 0, 0, {0, 0, 255}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct AloneCase {
  const char* name;
  const char* blend;
  const char* background;
};

// One lower third alone, and the same at 0.5 s in a track with another title that starts when it
// has ended: every frame of its span is the same, bit for bit, in either blend and over nothing.
class TrackAlone : public ::testing::TestWithParam<AloneCase> {};

TEST_P(TrackAlone, AFrameWhereNothingOverlapsEqualsTheTitleAlone) {
  const std::string blend = GetParam().blend;
  const std::string title = R"("text": {"lines": ["Alone", "in its span"], "size": 16, "outline": {"color": "#000000"},
                                         "shadow": true, "margin": [4, 2]},
                               "effect": {"name": "reveal", "duration": 1.0, "grow": true}, "start": "lower-third",
                               "plate": {"envelope": "fade", "gradient": "fade-right", "color": "#1C3A6B", "alpha": 200})";
  const std::string shared = R"("frame": {"size": [320, 180], "rate": 20}, "blend": ")" + blend +
                             R"(", "background": )" + GetParam().background;
  const TitleTrack alone = Good(vesparo::render::ParseTitleFile("{" + title + ", " + shared + "}", "alone.json"));
  const TitleTrack track = Track("{" + shared + R"(, "titles": [{"at": 0.5, )" + title +
                                 R"(}, {"at": 1.5, "text": {"lines": ["Next"]}, "effect": {"name": "spin-in"}}]})");
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  vesparo::render::TitleSession session(alone.titles.front().document, alone.frame, host.Vesparo());
  const vesparo::render::Status prepared = session.Prepare();
  ASSERT_FALSE(prepared) << prepared->message;
  TrackSession frames(track, MakerFor(host));
  std::vector<std::uint8_t> clip(320 * 180 * 4);
  for (std::size_t i = 0; i < clip.size(); ++i) clip[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (int k : {0, 7, 13, 19}) {
    const std::vector<std::uint8_t>* inTrack = Drawn(frames.RenderFrame(10 + k));
    ASSERT_NE(inTrack, nullptr);
    const std::vector<std::uint8_t> trackFrame = *inTrack;
    const std::vector<std::uint8_t>* byItself = Drawn(session.RenderFrame(k));
    ASSERT_NE(byItself, nullptr);
    EXPECT_TRUE(trackFrame == *byItself) << "frame " << k << " of the title";
  }
  // Over a clip, then over the background again: the clip's frame is not kept as the background.
  for (int k : {0, 7, 13, 19}) {
    const std::vector<std::uint8_t>* inTrack = Drawn(frames.RenderFrameOver(10 + k, clip));
    ASSERT_NE(inTrack, nullptr);
    const std::vector<std::uint8_t> trackOver = *inTrack;
    const std::vector<std::uint8_t>* byItself = Drawn(session.RenderFrameOver(k, clip));
    ASSERT_NE(byItself, nullptr);
    EXPECT_TRUE(trackOver == *byItself) << "frame " << k << " of the title over a clip";
    const std::vector<std::uint8_t>* inTrackAgain = Drawn(frames.RenderFrame(10 + k));
    ASSERT_NE(inTrackAgain, nullptr);
    const std::vector<std::uint8_t> trackAgain = *inTrackAgain;
    const std::vector<std::uint8_t>* byItselfAgain = Drawn(session.RenderFrame(k));
    ASSERT_NE(byItselfAgain, nullptr);
    EXPECT_TRUE(trackAgain == *byItselfAgain) << "frame " << k << " of the title after one over a clip";
  }
  // Before the first title: the clip's frame untouched, nothing held.
  const std::vector<std::uint8_t>* empty = Drawn(frames.RenderFrameOver(5, clip));
  EXPECT_EQ(empty, &clip);
  EXPECT_EQ(frames.LiveTitles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, TrackAlone,
    ::testing::Values(AloneCase{"Srgb", "srgb", R"({"checkerboard": ["#303030", "#C8C8C8"], "cell": 10})"},
                      AloneCase{"Linear", "linear", R"({"checkerboard": ["#303030", "#C8C8C8"], "cell": 10})"},
                      AloneCase{"Transparent", "srgb", R"("transparent")"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The stand-in component (a white left half, alpha rising over each title's span) loaded from a
// folder of its own.
struct StandIn {
  vesparo::test_support::TempFolder folder;
  ComponentHost host;
  StandIn() {
    const auto component = folder.Path() / "Vesparo.DLL";
    std::filesystem::copy_file(vesparo::test_support::BinDirectory() / "StandInComponent.DLL", component);
    const vesparo::render::Status loaded = host.Load(component);
    EXPECT_FALSE(loaded) << loaded->message;
  }
};

// A thousand lower thirds over an hour at one frame a second, each shown for 4 s from every
// 3.6 s: at each frame the track holds exactly the titles on screen, each prepared once.
TEST(TrackMemory, HoldsOnlyTheTitlesOnScreen) {
  constexpr int kTitles = 1000;
  std::string titles;
  for (int k = 0; k < kTitles; ++k)
    titles += std::string(k == 0 ? "" : ", ") + "{\"at\": " + std::to_string(3.6 * k) +
              R"(, "text": {"lines": ["Speaker"], "title_size": [8, 4]}, "effect": {"name": "fade", "duration": 4},
                  "start": "lower-third"})";
  StandIn standIn;
  TrackSession frames(Track(R"({"frame": {"size": [32, 18], "rate": 1}, "titles": [)" + titles + "]}"),
                      MakerFor(standIn.host));
  ASSERT_EQ(frames.FrameCount(), 3600);
  int mostOnScreen = 0, mismatches = 0;
  for (int i = 0; i < frames.FrameCount(); ++i) {
    ASSERT_NE(Drawn(frames.RenderFrame(i)), nullptr);
    int onScreen = 0;
    for (int k = 0; k < kTitles; ++k) {
      const long first = std::lround(3.6 * k);
      onScreen += first <= i && i < first + 4 ? 1 : 0;
    }
    mostOnScreen = std::max(mostOnScreen, onScreen);
    if (frames.LiveTitles() != onScreen && ++mismatches < 5)
      ADD_FAILURE() << "frame " << i << ": " << frames.LiveTitles() << " titles held, " << onScreen << " on screen";
  }
  EXPECT_EQ(mostOnScreen, 2);
  EXPECT_EQ(frames.MostLiveTitles(), mostOnScreen);
  EXPECT_EQ(frames.TitlesPrepared(), kTitles);
}

// A cue is on the frames whose time i / rate lies in [start, end): a cue from 1.010 s is not on the
// frame at 1.000 s. Frames worked out by hand from the times and the rate.
TEST(TrackSubtitles, CuesAreOnTheFramesFromTheirStartToBeforeTheirEnd) {
  const struct {
    double rate;
    const char* times;
    int first, count;
  } kCases[] = {
      {25, "00:00:01,000 --> 00:00:02,000", 25, 25},     // frames 25 (1.00 s) to 49 (1.96 s)
      {25, "00:00:01,010 --> 00:00:02,000", 26, 24},     // from frame 26 (1.04 s)
      {25, "00:00:01,000 --> 00:00:02,010", 25, 26},     // frame 50 (2.00 s) is before the end
      {29.97, "00:00:01,000 --> 00:00:02,000", 30, 30},  // 1.001 s to 1.969 s
      {10, "00:00:00,300 --> 00:00:00,700", 3, 4},       // 0.3 × 10 is 3.0000000000000004
      {10, "00:00:00,050 --> 00:00:00,120", 1, 1},       // only frame 1 (0.1 s)
      {10, "00:00:01,010 --> 00:00:01,050", 11, 1},      // between two frames: the one after its start
  };
  for (const auto& c : kCases) {
    const auto cues = vesparo::render::ParseSrt(std::string("1\n") + c.times + "\nA\n", "t.srt");
    ASSERT_TRUE(cues) << cues.Error().message;
    TitleTrack style = Good(vesparo::render::ParseSubtitleStyle(R"({"text": {}})", "s.json"));
    style.frame.rate = c.rate;
    const auto spans = vesparo::render::TitleSpans(vesparo::render::TrackFromSubtitles(*cues, style));
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].first, c.first) << c.rate << " " << c.times;
    EXPECT_EQ(spans[0].count, c.count) << c.rate << " " << c.times;
  }
}

// Cues from 0 to 1 s, 1 to 2 s and 2 to 2.05 s at 10 frames a second: the first is drawn from the
// first frame, each ends on the frame before the next begins, and one shorter than a frame still
// gets one (frame 20).
TEST(TrackSubtitles, BackToBackCuesFollowFrameByFrame) {
  const auto subtitles = vesparo::render::ParseSrt(
      "1\n00:00:00,000 --> 00:00:01,000\nOne\n\n"
      "2\n00:00:01,000 --> 00:00:02,000\nTwo\n\n"
      "3\n00:00:02,000 --> 00:00:02,050\nThree\n",
      "b.srt");
  ASSERT_TRUE(subtitles) << subtitles.Error().message;
  const TitleTrack style = Good(vesparo::render::ParseSubtitleStyle(
      R"({"text": {}, "frame": {"size": [160, 90], "rate": 10}, "start": "center", "background": "#000000"})",
      "s.json"));
  StandIn standIn;
  TrackSession frames(vesparo::render::TrackFromSubtitles(*subtitles, style), MakerFor(standIn.host));
  ASSERT_EQ(frames.FrameCount(), 21);
  std::vector<int> white;  // frames where the cue's title shows fully (its last frame)
  for (int i = 0; i < frames.FrameCount(); ++i) {
    const std::vector<std::uint8_t>* frame = Drawn(frames.RenderFrame(i));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frames.LiveTitles(), 1) << "frame " << i;
    if (Pixel(*frame, 160, 40, 45)[0] == 255) white.push_back(i);
  }
  // The stand-in's alpha reaches 255 on a title's last frame; the one-frame cue shows at alpha 0.
  EXPECT_EQ(white, (std::vector<int>{9, 19}));
  EXPECT_EQ(frames.MostLiveTitles(), 1);
  EXPECT_EQ(frames.TitlesPrepared(), 3);
  // A clip of 1.5 s cuts the second cue short and never reaches the third.
  const auto unshown = frames.TitlesNotShownWhole(15);
  ASSERT_EQ(unshown.size(), 2u);
  EXPECT_EQ(unshown[0], "cue 2 (line 5) at 1.000 s was cut short at the end (1.500 s)");
  EXPECT_EQ(unshown[1], "cue 3 (line 9) at 2.000 s starts after the end (1.500 s) and was not drawn");
  // Half a second: the cues never shown are one line, however many there are.
  EXPECT_EQ(frames.TitlesNotShownWhole(5),
            (std::vector<std::string>{"cue 1 (line 1) at 0.000 s was cut short at the end (0.500 s)",
                                      "2 titles start after the end (0.500 s) and were not drawn, the first cue 2 "
                                      "(line 5) at 1.000 s"}));
}

// Where a cue asks to be: SRT's {\an8} and WebVTT's line:0 at the top, {\an5} and line:50% in the
// middle, the rest where the style puts them (here the bottom). The ink of each cue's opaque
// magenta plate is found on its middle frame.
TEST(TrackSubtitles, CuesGoToTheTopOrTheMiddleWhenTheyAskForIt) {
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  const TitleTrack style = Good(vesparo::render::ParseSubtitleStyle(
      R"({"text": {"size": 10}, "effect": {"name": "fade"}, "start": "bottom", "background": "#000000",
          "frame": {"size": [160, 90], "rate": 10}, "plate": {"envelope": "constant", "color": "#FF00FF", "alpha": 255}})",
      "s.json"));
  const auto srt = vesparo::render::ParseSrt(
      "1\n00:00:00,000 --> 00:00:01,000\n{\\an8}Top\n\n2\n00:00:01,000 --> 00:00:02,000\nPlain\n\n"
      "3\n00:00:02,000 --> 00:00:03,000\n{\\an5}Middle\n",
      "p.srt");
  const auto vtt = vesparo::render::ParseWebVtt(
      "WEBVTT\n\n00:00.000 --> 00:01.000 line:0\nTop\n\n00:01.000 --> 00:02.000 line:-1\nBottom\n\n"
      "00:02.000 --> 00:03.000 line:50%\nMiddle\n",
      "p.vtt");
  for (const auto* read : {&srt, &vtt}) {
    ASSERT_TRUE(*read) << read->Error().message;
    EXPECT_TRUE((*read)->warnings.empty()) << (*read)->warnings.front();
    TrackSession frames(vesparo::render::TrackFromSubtitles(**read, style), MakerFor(host));
    std::vector<double> inkRows;  // the mean row of the plate's pixels on frames 5, 15 and 25
    for (const int index : {5, 15, 25}) {
      const std::vector<std::uint8_t>* frame = Drawn(frames.RenderFrame(index));
      ASSERT_NE(frame, nullptr);
      double rows = 0;
      int count = 0;
      for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x) {
          const auto pixel = Pixel(*frame, 160, x, y);
          if (pixel[0] > 200 && pixel[1] < 60 && pixel[2] > 200) rows += y, ++count;
        }
      ASSERT_GT(count, 0) << index;
      inkRows.push_back(rows / count);
    }
    EXPECT_LT(inkRows[0], 30.0);  // the top tenth and below
    EXPECT_GT(inkRows[1], 60.0);  // the bottom
    EXPECT_GT(inkRows[2], 35.0);  // about the middle row, 45
    EXPECT_LT(inkRows[2], 55.0);
  }
}

enum CueSyntaxForTest { kSrtCue, kVttCue };

// The box of the pixels of one colour on a frame: left, top, right, bottom (exclusive); all zero
// when there are none.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right == 0; }
  bool Meets(const InkBox& o) const {
    return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

InkBox BoxOf(const std::vector<std::uint8_t>& frame, int width, int height, std::array<std::uint8_t, 3> colour) {
  InkBox box{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto pixel = Pixel(frame, width, x, y);
      bool near = true;
      for (int c = 0; c < 3; ++c) near = near && std::abs(pixel[c] - colour[c]) < 40;
      if (!near) continue;
      box.left = std::min(box.left, x), box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
    }
  return box.right == 0 ? InkBox{} : box;
}

// Cues on screen together are stacked as players stack them: a later cue above the earlier ones at
// the bottom, below them at the top, and it stays where it went while the cues under it end. Each
// cue's opaque plate has a colour of its own; their ink never meets, and a frame drawn on its own
// equals the same frame drawn in order.
TEST(TrackSubtitles, OverlappingCuesAreStackedWithoutOverlap) {
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  constexpr int kWidth = 320, kHeight = 180;
  const TitleTrack style = Good(vesparo::render::ParseSubtitleStyle(
      R"({"text": {"size": 12}, "effect": {"name": "fade"}, "start": "bottom", "background": "#000000",
          "frame": {"size": [320, 180], "rate": 10}, "plate": {"envelope": "constant", "color": "#FF0000", "alpha": 255}})",
      "s.json"));
  const std::array<std::uint8_t, 3> kColours[] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  const struct {
    const char* name;
    const char* srt;
    bool down;  // later cues below the earlier ones
  } kCases[] = {
      {"bottom", "1\n00:00:00,000 --> 00:00:03,000\nFirst speaker\n\n2\n00:00:01,000 --> 00:00:02,000\nSecond\n\n"
                 "3\n00:00:01,500 --> 00:00:03,000\nA sign\n", false},
      {"top", "1\n00:00:00,000 --> 00:00:03,000\n{\\an8}First speaker\n\n2\n00:00:01,000 --> 00:00:02,000\n{\\an8}Second\n\n"
              "3\n00:00:01,500 --> 00:00:03,000\n{\\an8}A sign\n", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto read = vesparo::render::ParseSrt(c.srt, "stack.srt");
    ASSERT_TRUE(read) << read.Error().message;
    TitleTrack track = vesparo::render::TrackFromSubtitles(*read, style);
    for (std::size_t i = 0; i < 3; ++i)
      track.titles[i].document.plate.color = {kColours[i][0], kColours[i][1], kColours[i][2]};
    TrackSession frames(track, MakerFor(host));
    std::vector<std::array<InkBox, 3>> boxes;  // frames 5, 12, 17, 25
    std::vector<std::uint8_t> last;
    for (const int index : {5, 12, 17, 25}) {
      const std::vector<std::uint8_t>* frame = Drawn(frames.RenderFrame(index));
      ASSERT_NE(frame, nullptr);
      std::array<InkBox, 3> onFrame;
      for (int k = 0; k < 3; ++k) onFrame[k] = BoxOf(*frame, kWidth, kHeight, kColours[k]);
      boxes.push_back(onFrame);
      last = *frame;
    }
    // Which cues are on each frame.
    const bool shown[4][3] = {{true, false, false}, {true, true, false}, {true, true, true}, {true, false, true}};
    for (std::size_t f = 0; f < 4; ++f)
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(!boxes[f][k].Empty(), shown[f][k]) << "frame " << f << " cue " << k + 1;
        const InkBox& box = boxes[f][k];
        if (box.Empty()) continue;
        EXPECT_TRUE(box.top > 0 && box.bottom < kHeight) << "cue " << k + 1 << " leaves the frame";
        for (int j = 0; j < k; ++j) EXPECT_FALSE(box.Meets(boxes[f][j])) << "frame " << f << ": cues " << j + 1 << ", " << k + 1;
      }
    // The first stays in the style's place; each later one beyond the one before it.
    EXPECT_EQ(boxes[0][0].top, boxes[2][0].top);
    const auto beyond = [&](const InkBox& later, const InkBox& earlier) {
      return c.down ? later.top >= earlier.bottom : later.bottom <= earlier.top;
    };
    EXPECT_TRUE(beyond(boxes[1][1], boxes[1][0]));
    EXPECT_TRUE(beyond(boxes[2][2], boxes[2][1]));
    // The sign keeps its place once the second cue has ended.
    EXPECT_EQ(boxes[3][2].top, boxes[2][2].top);
    TrackSession alone(track, MakerFor(host));
    const std::vector<std::uint8_t>* frame = Drawn(alone.RenderFrame(25));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(*frame == last) << "frame 25 drawn on its own";
  }
}

// Cues at the point they ask for, on a 320 x 180 frame: {\pos} in SRT's 384 x 288 by {\an}'s point,
// {\an} sides at the safe area's edge (a twentieth in), WebVTT's position and line percentages by
// their alignments, align:right at the safe area's right, size:40% wrapping to 128 pixels. The box
// of each cue's opaque plate is found on its middle frame, within two pixels of where the numbers
// put it.
TEST(TrackSubtitles, CuesGoToThePointTheyAskFor) {
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  const TitleTrack style = Good(vesparo::render::ParseSubtitleStyle(
      R"({"text": {"size": 12}, "effect": {"name": "fade"}, "start": "bottom", "background": "#000000",
          "frame": {"size": [320, 180], "rate": 10}, "plate": {"envelope": "constant", "color": "#FF0000", "alpha": 255}})",
      "s.json"));
  constexpr int kAny = -1;
  const struct {
    const char* name;
    CueSyntaxForTest syntax;
    const char* cue;  // an SRT cue's text, or a WebVTT cue's settings and text
    int left, top, right, bottom, middleX, middleY;  // kAny: not checked
    int widest;
  } kCases[] = {
      {"pos", kSrtCue, "{\\pos(96,72)}Here", kAny, kAny, kAny, 45, 80, kAny, 320},
      {"an7", kSrtCue, "{\\an7}Top left", 16, 18, kAny, kAny, kAny, kAny, 320},
      {"an3", kSrtCue, "{\\an3}Bottom right", kAny, kAny, 304, 162, kAny, kAny, 320},
      {"an5 pos", kSrtCue, "{\\an5\\pos(288,216)}Centred", kAny, kAny, kAny, kAny, 240, 135, 320},
      {"position line", kVttCue, "position:25%,line-left line:75%\nThere", 80, 135, kAny, kAny, kAny, kAny, 320},
      {"line centre", kVttCue, "line:50%,center\nMiddle", kAny, kAny, kAny, kAny, 160, 90, 320},
      {"align right", kVttCue, "align:right\nRight", kAny, kAny, 304, 162, kAny, kAny, 320},
      {"size", kVttCue, "size:40%\nA line that the size setting wraps to a narrow box", kAny, kAny, kAny, 162, 160,
       kAny, 128},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto read = c.syntax == kSrtCue
                          ? vesparo::render::ParseSrt(std::string("1\n00:00:00,000 --> 00:00:01,000\n") + c.cue + "\n", "p.srt")
                          : vesparo::render::ParseWebVtt(std::string("WEBVTT\n\n00:00.000 --> 00:01.000 ") + c.cue + "\n", "p.vtt");
    ASSERT_TRUE(read) << read.Error().message;
    EXPECT_TRUE(read->warnings.empty()) << read->warnings.front();
    TrackSession frames(vesparo::render::TrackFromSubtitles(*read, style), MakerFor(host));
    const std::vector<std::uint8_t>* frame = Drawn(frames.RenderFrame(5));
    ASSERT_NE(frame, nullptr);
    const InkBox box = BoxOf(*frame, 320, 180, {255, 0, 0});
    ASSERT_FALSE(box.Empty());
    const auto near = [](int found, int wanted) { return wanted == kAny || std::abs(found - wanted) <= 2; };
    EXPECT_TRUE(near(box.left, c.left)) << box.left;
    EXPECT_TRUE(near(box.top, c.top)) << box.top;
    EXPECT_TRUE(near(box.right, c.right)) << box.right;
    EXPECT_TRUE(near(box.bottom, c.bottom)) << box.bottom;
    EXPECT_TRUE(near((box.left + box.right) / 2, c.middleX)) << box.left << " to " << box.right;
    EXPECT_TRUE(near((box.top + box.bottom) / 2, c.middleY)) << box.top << " to " << box.bottom;
    EXPECT_LE(box.right - box.left, c.widest);
  }
}

// The title's width for one line at size 16, as the wrapping measures it.
int LineWidth(ComponentHost& host, const std::u16string& line) {
  vesparo::render::TitleText text;
  text.size = 16;
  text.lines = {line};
  const vesparo::render::TitleTextRecord record(text, 0, 0);
  INT32 width = 0, height = 0;
  EXPECT_TRUE(SUCCEEDED(host.Vesparo()->MeasureTitle(record.Spec(), &width, &height)));
  return vesparo::render::TitleSizeFromMeasurement(text, width, height)[0];
}

// A line wider than the safe width (a twentieth in from either side of a 320-pixel frame: 288
// pixels) is broken at spaces, or between CJK characters but not before their stops, into lines
// of even width; a word wider on its own stays whole and is named.
TEST(CueWrap, BreaksLongLinesEvenlyAtSpacesOrBetweenCjkCharacters) {
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  vesparo::render::TitleFrame frame;
  frame.width = 320;
  frame.height = 180;
  ASSERT_EQ(vesparo::render::SafeWidth(frame), 288);
  ASSERT_TRUE(SUCCEEDED(host.Vesparo()->SetFrameSize(320, 180)));
  const struct {
    const char* name;
    std::u16string line;
    std::size_t lines;
    std::u16string joiner;  // what the lines are joined with to give the line back
    bool unfit;
  } kCases[] = {
      {"short", u"A short line", 1, u" ", false},
      {"a little too long", u"This line is a little too long for the frame to hold", 2, u" ", false},
      {"three lines", u"This line of dialogue goes on and on and on, far too long to fit across a frame of this size, or twice its size", 3,
       u" ", false},
      {"CJK", u"長い日本語の字幕は、単語の間に空白がないので、文字と文字の間で折り返します。", 2, u"", false},
      {"one long word", u"Pneumonoultramicroscopicsilicovolcanoconiosis", 1, u" ", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vesparo::render::TitleText text;
    text.size = 16;
    text.lines = {c.line};
    const auto wrapped = vesparo::render::WrapCueLines(host.Vesparo(), text, 288);
    ASSERT_TRUE(wrapped) << wrapped.Error().message;
    ASSERT_EQ(wrapped->lines.size(), c.lines);
    EXPECT_EQ(!wrapped->unfit.empty(), c.unfit);
    std::u16string joined;
    int widest = 0, narrowest = 1 << 30;
    for (const std::u16string& line : wrapped->lines) {
      joined += (joined.empty() ? u"" : c.joiner) + line;
      const int width = LineWidth(host, line);
      widest = std::max(widest, width), narrowest = std::min(narrowest, width);
      if (!c.unfit) {
        EXPECT_LE(width, 288);
      }
      EXPECT_EQ(std::u16string(u"、。").find(line.front()), std::u16string::npos) << "a line begins with a stop";
    }
    EXPECT_EQ(joined, c.line);
    // Even: greedy filling would leave a short last line, a few words long.
    if (c.lines > 1) {
      EXPECT_GT(narrowest, widest * 3 / 4) << narrowest << " of " << widest;
    }
  }
}

// Cues with long lines are drawn wrapped inside the frame: no ink in the twentieth at either side,
// the plate more than one line high; a word wider than the frame is named with its cue and time.
TEST(TrackSubtitles, LongLinesAreWrappedInsideTheFrame) {
  ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  const TitleTrack style = Good(vesparo::render::ParseSubtitleStyle(
      R"({"text": {"size": 16}, "effect": {"name": "fade"}, "start": "bottom", "background": "#000000",
          "frame": {"size": [320, 180], "rate": 10}, "plate": {"envelope": "constant", "color": "#FF0000", "alpha": 255}})",
      "s.json"));
  const auto read = vesparo::render::ParseSrt(
      "1\n00:00:00,000 --> 00:00:01,000\nShort\n\n"
      "2\n00:00:01,000 --> 00:00:02,000\nThis line of dialogue is far too long to fit across a frame of this size\n\n"
      "3\n00:00:02,000 --> 00:00:03,000\n長い日本語の字幕は、単語の間に空白がないので、文字と文字の間で折り返します。\n\n"
      "4\n00:00:03,000 --> 00:00:04,000\nPneumonoultramicroscopicsilicovolcanoconiosisPneumonoultra\n",
      "long.srt");
  ASSERT_TRUE(read) << read.Error().message;
  TrackSession frames(vesparo::render::TrackFromSubtitles(*read, style), MakerFor(host));
  vesparo::render::Warnings warnings;
  warnings.Silence();
  frames.ReportTo(&warnings);
  int oneLine = 0;  // the plate's height with one line
  for (const int index : {5, 15, 25}) {
    const std::vector<std::uint8_t>* frame = Drawn(frames.RenderFrame(index));
    ASSERT_NE(frame, nullptr);
    const InkBox plate = BoxOf(*frame, 320, 180, {255, 0, 0});
    ASSERT_FALSE(plate.Empty()) << index;
    EXPECT_GE(plate.left, 16) << index;
    EXPECT_LE(plate.right, 304) << index;
    if (index == 5) {
      oneLine = plate.bottom - plate.top;
    } else {
      EXPECT_GT(plate.bottom - plate.top, oneLine * 3 / 2) << index;
    }
    for (int y = 0; y < 180; ++y)
      for (const int x : {0, 1, 318, 319}) ASSERT_EQ(Pixel(*frame, 320, x, y)[0], 0) << index << " at " << x << ", " << y;
  }
  EXPECT_TRUE(warnings.Texts().empty()) << warnings.Texts().front();
  ASSERT_TRUE(frames.RenderFrame(35));
  ASSERT_FALSE(warnings.Texts().empty());
  EXPECT_EQ(warnings.Texts().front(),
            "cue 4 (line 13) at 3.000 s: \"PneumonoultramicroscopicsilicovolcanoconiosisPneumonoultra\" cannot be "
            "wrapped to the frame's safe width of 288 pixels");
}

// A broken cue is dropped with a warning naming it, and the rest drawn; --strict refuses the file,
// naming the cue and its line, and writes nothing.
TEST(TrackCommand, DropsABrokenCueAndRefusesItUnderStrict) {
  vesparo::test_support::TempFolder folder;
  const auto srt = folder.Path() / "broken.srt";
  std::ofstream(srt) << "1\n00:00:00,000 --> 00:00:01,000\nFine\n\n2\n00:00:01,000 -> 00:00:02,000\nBroken\n";
  const auto style = folder.Path() / "style.json";
  std::ofstream(style) << R"({"text": {}})";
  const auto out = folder.Path() / "out.png";
  const auto kept = RunRenderTool({"--subtitles", srt.string(), "--style", style.string(), "-o", out.string(), "-q"});
  EXPECT_EQ(kept.status, 0) << kept.errors;
  EXPECT_NE(
      kept.errors.find("broken.srt: cue dropped: its timing line cannot be read (1 cue, the first cue 2 at line 6)"),
      std::string::npos)
      << kept.errors;
  EXPECT_TRUE(std::filesystem::exists(out));
  std::filesystem::remove(out);
  const auto run =
      RunRenderTool({"--subtitles", srt.string(), "--style", style.string(), "-o", out.string(), "-q", "--strict"});
  EXPECT_EQ(run.status, vesparo::render::kExitBadInput);
  const std::string& message = run.errors;
  EXPECT_NE(message.find("broken.srt:6: cue 2: expected a timing line"), std::string::npos) << message;
  EXPECT_EQ(RunRenderTool({"--subtitles", srt.string(), "-o", out.string(), "-q"}).status,
            vesparo::render::kExitBadInput);
  EXPECT_EQ(RunRenderTool({"-o", out.string(), "-q"}).status, vesparo::render::kExitBadInput);
  EXPECT_FALSE(std::filesystem::exists(out));
}

// --list-cues prints the cues read and writes nothing else.
// A contact sheet of subtitles shows cues at their middle: evenly spaced frames of this file would
// fall on the first cue's first frame (faded out), the gap after the second cue and the last cue's
// last frame.
TEST(TrackCommand, SheetShowsCuesAtTheirMiddle) {
  vesparo::test_support::TempFolder folder;
  const auto srt = folder.Path() / "cues.srt";
  std::ofstream(srt) << "1\n00:00:00,000 --> 00:00:01,000\nOne\n\n2\n00:00:02,000 --> 00:00:03,000\nTwo\n\n"
                        "3\n00:00:05,000 --> 00:00:07,000\nThree\n";
  const auto style = folder.Path() / "style.json";
  std::ofstream(style) << R"({"text": {"size": 12}, "effect": {"name": "fade"}, "start": "bottom",
      "frame": {"size": [160, 90], "rate": 10}, "background": "#000000",
      "plate": {"envelope": "constant", "color": "#FF0000", "alpha": 255}})";
  const auto out = folder.Path() / "sheet.png";
  const auto run = RunRenderTool({"--subtitles", srt.string(), "--style", style.string(), "--sheet", "3x1", "-o",
                                  out.string(), "-q"});
  ASSERT_EQ(run.status, 0) << run.errors;
  vesparo::render::RgbaImage image;
  std::string error;
  ASSERT_TRUE(vesparo::render::ReadPng(out, &image, &error)) << error;
  for (int cell = 0; cell < 3; ++cell) {
    int red = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = cell * image.width / 3; x < (cell + 1) * image.width / 3; ++x) {
        const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        red += p[0] > 200 && p[1] < 60 && p[2] < 60 ? 1 : 0;
      }
    EXPECT_GT(red, 50) << "cell " << cell;
  }
}

TEST(TrackCommand, ListsTheCuesAndWritesNothing) {
  vesparo::test_support::TempFolder folder;
  const auto srt = folder.Path() / "cues.srt";
  std::ofstream(srt) << "1\n00:00:00,000 --> 00:00:01,000\nFine\n\n2\n00:00:01,000 -> 00:00:02,000\nBroken\n";
  const auto out = folder.Path() / "out.png";
  std::string listed, errors;
  const int status =
      vesparo::test_support::RunProgram({(vesparo::test_support::BinDirectory() / "vesparo-render").string(),
                                         "--subtitles", srt.string(), "--list-cues", "-o", out.string()},
                                        &listed, &errors);
  EXPECT_EQ(status, 0) << errors;
  EXPECT_EQ(listed,
            "{\"cue\":\"cue 1\",\"line\":1,\"start\":0.0,\"end\":1.0,\"lines\":[\"Fine\"],\"place\":\"style\","
            "\"italic\":false,\"bold\":false}\n{\"cue\":\"cue 2\",\"line\":6,\"dropped\":\"its timing line cannot be "
            "read\"}\n");
  EXPECT_NE(errors.find("cue dropped: its timing line cannot be read"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Subtitles over a two-second clip: a cue at time 0 is drawn on the first frame, and one that starts
// after the clip's end is named in a warning.
TEST(TrackCommand, DrawsSubtitlesOverAClipAndNamesCuesPastItsEnd) {
  if (!HaveFfmpeg()) return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  vesparo::test_support::TempFolder folder;
  const auto clip = folder.Path() / "clip.mkv";
  ASSERT_EQ(vesparo::test_support::RunFfmpeg({"-f", "lavfi", "-i", "color=c=black:size=160x90:rate=10:duration=2",
                                              "-c:v", "ffv1", "file:" + clip.string()}),
            "");
  const auto srt = folder.Path() / "cues.srt";
  std::ofstream(srt) << "1\n00:00:00,000 --> 00:00:01,000\n<i>From the start</i>\n\n"
                        "2\n00:00:05,000 --> 00:00:06,000\nToo late\n";
  const auto style = folder.Path() / "style.json";
  std::ofstream(style) << R"({"text": {"size": 12}, "effect": {"name": "fade"}, "start": [0, 0, 160, 90],
                              "plate": {"envelope": "constant", "color": "#FF00FF", "alpha": 255}})";
  const auto out = folder.Path() / "out.mkv";
  const auto run = RunRenderTool(
      {"--subtitles", srt.string(), "--style", style.string(), "--over", clip.string(), "-o", out.string(), "-q"});
  const std::string& warnings = run.errors;
  ASSERT_EQ(run.status, 0) << warnings;
  EXPECT_NE(warnings.find("cue 2 (line 5) at 5.000 s starts after the end (2.000 s) and was not drawn"),
            std::string::npos)
      << warnings;
  // The first frame carries the first cue's magenta plate.
  const auto decoded = DecodeFrames(out, 160, 90);
  ASSERT_EQ(decoded.size(), 20u);
  const std::vector<std::uint8_t>& first = decoded.front();
  const auto corner = Pixel(first, 160, 2, 2);
  EXPECT_GT(corner[0], 200);
  EXPECT_LT(corner[1], 60);
  EXPECT_GT(corner[2], 200);
}

}  // namespace
