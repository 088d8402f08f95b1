// A track drawn into a clip's frames where it can reach alone, as --over draws it, against the
// same frames drawn whole: the title drawn over the whole frame (over transparency for a planar
// layout, over the frame's RGBA for yuv420p) and blended or merged as a whole. Byte for byte, for
// each layout, over frames one after another (so that nothing of a frame's title is left in the
// next one's), with two overlapping titles at odd edges whose bounds change from frame to frame,
// and through the non-square-pixel overlay.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "tests/support/module_folder.h"
#include "tools/media/graphics_white.h"
#include "tools/media/pixel_layout.h"
#include "tools/media/planar_frame.h"
#include "tools/media/yuv420_frame.h"
#include "tools/outputs/anamorphic_overlay.h"
#include "tools/outputs/title_over_frame.h"
#include "tools/title/component_host.h"
#include "tools/title/files/track_file.h"
#include "tools/title/track_session.h"

namespace {

using vesparo::render::ColourTags;
using vesparo::render::FrameInto;
using vesparo::render::PixelLayout;
using vesparo::render::Status;
using vesparo::render::TitleOverFrame;
using vesparo::render::TitleOverlay;

constexpr int kShownWidth = 160, kHeight = 90;

// A fading see-through plate with text, from an odd column and row to an odd end, and over it from
// the fourth frame a spinning plate, whose bounds change every frame.
constexpr const char* kTrack = R"({"frame": {"size": [160, 90], "rate": 10}, "titles": [
    {"at": 0, "text": {"lines": ["Odd"], "size": 12, "title_size": [81, 41], "color": "#FFFF00"},
     "effect": {"name": "fade", "duration": 0.4}, "start": [21, 19, 102, 60],
     "plate": {"envelope": "constant", "color": "#FF0000", "alpha": 200}},
    {"at": 0.3, "text": {"lines": ["B"], "size": 10, "title_size": [79, 39]}, "effect": {"name": "spin-in", "duration": 1},
     "start": [61, 41, 140, 80], "plate": {"envelope": "constant", "color": "#00FF40", "alpha": 160}}]})";

struct FormCase {
  const char* name;
  const char* pixelFormat;  // the frame's layout; "yuv420" for the yuv420p way
  ColourTags tags;
  int storedWidth;  // kShownWidth, or narrower for non-square pixels
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

// A clip frame of the layout: samples that change from one to the next, inside the depth.
std::vector<std::uint8_t> ClipFrame(std::size_t bytes, int bits) {
  std::vector<std::uint8_t> frame(bytes);
  for (std::size_t i = 0; i < bytes; ++i) frame[i] = static_cast<std::uint8_t>(i * 37 + i / 7);
  if (bits > 8)
    for (std::size_t i = 1; i < bytes; i += 2) frame[i] &= static_cast<std::uint8_t>((1 << (bits - 8)) - 1);
  return frame;
}

class TitleOverFrames : public ::testing::TestWithParam<FormCase> {};

TEST_P(TitleOverFrames, DrawOnlyWhereTheTitlesReachAsTheWholeFrameDoes) {
  const FormCase& c = GetParam();
  vesparo::render::ComponentHost host;
  const Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  const auto track = vesparo::render::ParseTrackFile(kTrack, "tracks/t.json");
  ASSERT_TRUE(track) << track.Error().message;
  vesparo::render::TrackSession titles(track.Value(), [&host] { return host.CreateObject(); });
  const TitleOverlay drawTitles = [&](int index, const FrameInto& into) { return titles.RenderFrameInto(index, into); };
  // Each way its own overlay, as the non-square one keeps frames between calls.
  const auto overlay = [&] {
    return c.storedWidth == kShownWidth
               ? drawTitles
               : vesparo::render::AnamorphicOverlay(drawTitles, c.storedWidth, kShownWidth, kHeight);
  };
  const TitleOverlay reached = overlay(), whole = overlay();
  const int width = c.storedWidth;
  const std::size_t rgbaBytes = static_cast<std::size_t>(width) * kHeight * 4;

  const bool yuv420 = std::string(c.pixelFormat) == "yuv420";
  std::optional<PixelLayout> layout;
  if (!yuv420) {
    layout = vesparo::render::ParsePixelLayout(c.pixelFormat);
    ASSERT_TRUE(layout.has_value());
  }
  const vesparo::render::TitleSignal signal = vesparo::render::TitleSignalFor(c.tags);
  std::optional<TitleOverFrame> drawing;
  if (yuv420)
    drawing.emplace(width, kHeight, c.tags);
  else
    drawing.emplace(width, kHeight, *layout, c.tags, signal);
  std::optional<vesparo::render::Yuv420Frame> yuv;
  std::optional<vesparo::render::PlanarFrame> planar;
  if (yuv420)
    yuv.emplace(width, kHeight, c.tags);
  else
    planar.emplace(width, kHeight, *layout, c.tags, signal);
  const std::vector<std::uint8_t> clip = ClipFrame(drawing->FrameBytes(), yuv420 ? 8 : layout->bits);

  int changed = 0;
  for (int index = 0; index < titles.FrameCount(); ++index) {
    std::vector<std::uint8_t> expected = clip;
    std::vector<std::uint8_t> under(rgbaBytes, 0), drawn(rgbaBytes, 0);
    if (yuv) {
      yuv->ToRgba(clip.data(), under.data());
      drawn = under;
    }
    FrameInto into;
    into.under = under.data();
    into.target = drawn.data();
    ASSERT_FALSE(whole(index, into));
    if (yuv)
      yuv->Merge(under.data(), drawn.data(), expected.data());
    else
      planar->Blend(drawn.data(), expected.data());

    std::vector<std::uint8_t> frame = clip;
    ASSERT_FALSE(drawing->Draw(reached, index, frame.data()));
    std::size_t wrong = 0, first = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
      if (frame[i] != expected[i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0u) << "frame " << index << ": " << wrong << " bytes differ, the first at " << first;
    changed += expected != clip ? 1 : 0;
  }
  EXPECT_GE(changed, titles.FrameCount() - 1) << "the titles are not in the frames";
}

const ColourTags kBt709{"bt709", "tv", "bt709", "bt709"};
const ColourTags kPq{"bt2020nc", "tv", "bt2020", "smpte2084"};
const ColourTags kGbr{"gbr", "pc", "", ""};

INSTANTIATE_TEST_SUITE_P(Layouts, TitleOverFrames,
                         ::testing::Values(FormCase{"Yuv420Way", "yuv420", kBt709, kShownWidth},
                                           FormCase{"EightBit420", "yuv420p", kBt709, kShownWidth},
                                           FormCase{"TenBit420", "yuv420p10le", kBt709, kShownWidth},
                                           FormCase{"TenBit422", "yuv422p10le", kBt709, kShownWidth},
                                           FormCase{"EightBit444", "yuv444p", kBt709, kShownWidth},
                                           FormCase{"RgbPlanes", "gbrp10le", kGbr, kShownWidth},
                                           FormCase{"AlphaTenBit444", "yuva444p10le", kBt709, kShownWidth},
                                           FormCase{"Alpha420", "yuva420p", kBt709, kShownWidth},
                                           FormCase{"PqTenBit420", "yuv420p10le", kPq, kShownWidth},
                                           // Non-square pixels: 120 stored columns shown 160 wide.
                                           FormCase{"Yuv420WayNonSquare", "yuv420", kBt709, 120},
                                           FormCase{"TenBit422NonSquare", "yuv422p10le", kBt709, 120},
                                           FormCase{"Alpha420NonSquare", "yuva420p", kBt709, 120}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
