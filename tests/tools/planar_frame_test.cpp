// A title blended into a clip's frame at the clip's own depth and layout: each row is a 2 × 2
// frame of one colour, the title's colour drawn over all of it at an alpha, and the samples that
// must come out, the standard levels of the colour in that depth, matrix and range (and for PQ
// and HLG clips, white at graphics white: 203 nits, about 58 % in PQ and 75 % in HLG, as
// ITU-R BT.2408 puts it).
#include <gtest/gtest.h>

#include "tools/media/planar_frame.h"

namespace {

using vesparo::render::ColourTags;
using vesparo::render::ParsePixelLayout;
using vesparo::render::PixelLayout;
using vesparo::render::PlanarFrame;
using vesparo::render::TitleSignalFor;

struct BlendCase {
  const char* name;
  const char* pixelFormat;
  ColourTags tags;
  int under[4];           // the frame's samples: the three colour planes' (in their order) and alpha
  std::uint8_t title[4];  // straight RGBA
  int out[4];             // what the samples must be (alpha only where the layout has it)
};

void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

class PlanarBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(PlanarBlend, TitleLandsAtTheLevelsOfTheClipsDepth) {
  const BlendCase& c = GetParam();
  const std::optional<PixelLayout> layout = ParsePixelLayout(c.pixelFormat);
  ASSERT_TRUE(layout.has_value());
  PlanarFrame frame(2, 2, *layout, c.tags, TitleSignalFor(c.tags));
  // Planes: the colour planes (chroma smaller where subsampled), then alpha.
  const int planes = layout->alpha ? 4 : 3;
  std::vector<std::size_t> samples, offsets;
  std::size_t total = 0;
  for (int p = 0; p < planes; ++p) {
    const bool chroma = !layout->rgb && (p == 1 || p == 2);
    const std::size_t count = (2u >> (chroma ? layout->chromaShiftX : 0)) * (2u >> (chroma ? layout->chromaShiftY : 0));
    offsets.push_back(total);
    samples.push_back(count);
    total += count;
  }
  const std::size_t bytes = static_cast<std::size_t>(layout->SampleBytes());
  ASSERT_EQ(frame.Bytes(), total * bytes);
  std::vector<std::uint8_t> data(frame.Bytes());
  const auto put = [&](std::size_t at, int value) {
    if (bytes == 1) {
      data[at] = static_cast<std::uint8_t>(value);
    } else {
      data[2 * at] = static_cast<std::uint8_t>(value & 0xFF);
      data[2 * at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
  };
  const auto get = [&](std::size_t at) { return bytes == 1 ? data[at] : data[2 * at] | data[2 * at + 1] << 8; };
  for (int p = 0; p < planes; ++p)
    for (std::size_t i = 0; i < samples[p]; ++i) put(offsets[p] + i, c.under[p]);
  std::vector<std::uint8_t> title;
  for (int i = 0; i < 4; ++i) title.insert(title.end(), c.title, c.title + 4);
  frame.Blend(title.data(), data.data());
  for (int p = 0; p < planes; ++p)
    for (std::size_t i = 0; i < samples[p]; ++i) EXPECT_EQ(get(offsets[p] + i), c.out[p]) << "plane " << p;
}

const ColourTags kBt709{"bt709", "tv", "bt709", "bt709"};
const ColourTags kPq{"bt2020nc", "tv", "bt2020", "smpte2084"};
const ColourTags kHlg{"bt2020nc", "tv", "bt2020", "arib-std-b67"};

INSTANTIATE_TEST_SUITE_P(
    Levels, PlanarBlend,
    ::testing::Values(
        // BT.709 at 10 bits: white 940, black 64, red (250, 409, 960), the colour differences at 512.
        BlendCase{"TenBitWhite", "yuv422p10le", kBt709, {64, 512, 512, 0}, {255, 255, 255, 255}, {940, 512, 512, 0}},
        BlendCase{"TenBitRed", "yuv420p10le", kBt709, {64, 512, 512, 0}, {255, 0, 0, 255}, {250, 409, 960, 0}},
        BlendCase{"EightBitRed444", "yuv444p", kBt709, {16, 128, 128, 0}, {255, 0, 0, 255}, {63, 102, 240, 0}},
        // Full-range BT.601 (a yuvj clip): red is 76 with Cb 85 and Cr at the top.
        BlendCase{"FullRangeRed",
                  "yuvj420p",
                  ColourTags{"smpte170m", "pc", "", ""},
                  {0, 128, 128, 0},
                  {255, 0, 0, 255},
                  {76, 85, 255, 0}},
        // RGB planes in ffmpeg's order: green, blue, red.
        BlendCase{"RgbMagenta",
                  "gbrp10le",
                  ColourTags{"gbr", "pc", "", ""},
                  {0, 0, 0, 0},
                  {255, 0, 255, 255},
                  {0, 1023, 1023, 0}},
        // Half the alpha over black: 64 + 876 × 128 ÷ 255.
        BlendCase{
            "HalfAlphaOverBlack", "yuv444p10le", kBt709, {64, 512, 512, 0}, {255, 255, 255, 128}, {504, 512, 512, 0}},
        // Where the title draws nothing, super-white stays.
        BlendCase{"NothingDrawnKeepsSuperWhite",
                  "yuv422p10le",
                  kBt709,
                  {1000, 300, 700, 0},
                  {255, 255, 255, 0},
                  {1000, 300, 700, 0}},
        // Graphics white in HDR: PQ 203 nits is 0.5807 of the signal (64 + 876 × 0.5807 = 572.7);
        // HLG puts it at 75 % (64 + 876 × 0.75).
        BlendCase{
            "PqWhiteAtGraphicsWhite", "yuv420p10le", kPq, {64, 512, 512, 0}, {255, 255, 255, 255}, {573, 512, 512, 0}},
        BlendCase{"HlgWhiteAtSeventyFivePercent",
                  "yuv420p10le",
                  kHlg,
                  {64, 512, 512, 0},
                  {255, 255, 255, 255},
                  {721, 512, 512, 0}},
        // Over a clip with alpha: the title's colour where the clip is transparent, its alpha made
        // whole where the title is opaque, and half-covered alpha 1023 × 128 ÷ 255 = 513.5.
        BlendCase{"OpaqueOverTransparent",
                  "yuva444p10le",
                  kBt709,
                  {64, 512, 512, 0},
                  {255, 255, 255, 255},
                  {940, 512, 512, 1023}},
        BlendCase{"HalfOverTransparentTakesTheTitlesColour",
                  "yuva444p10le",
                  kBt709,
                  {64, 512, 512, 0},
                  {255, 255, 255, 128},
                  {940, 512, 512, 514}},
        BlendCase{"HalfOverOpaque",
                  "yuva444p10le",
                  kBt709,
                  {64, 512, 512, 1023},
                  {255, 255, 255, 128},
                  {504, 512, 512, 1023}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
