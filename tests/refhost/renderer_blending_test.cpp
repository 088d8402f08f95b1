// Colour handling of the renderer: source-over blending in sRGB values and in linear light, the
// bilinear filter, and the fringe that straight-alpha filtering leaves around light text.
#include <gtest/gtest.h>

#include <cmath>

#include "host/com_ptr.h"
#include "refhost/blending.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "refhost/title_texture.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::refhost::Background;
using vesparo::refhost::BlendSpace;
using vesparo::refhost::Rgba8;
using vesparo::refhost::Rgbaf;
using vesparo::refhost::SoftwareDevice;
using vesparo::refhost::SoftwareRenderer;
using vesparo::refhost::TextureFilter;
using vesparo::refhost::TitleLayer;

// One row of the blending table: a quad of a single colour over a uniform background, and the
// bytes expected in the frame. The quad's colour packs its channels as 0xAARRGGBB while Rgba8
// lists r, g, b, a, so 0xFF336699 corresponds to {0x33, 0x66, 0x99, 255}.
struct BlendCase {
  const char* name;
  BlendSpace space;
  Rgba8 background;
  std::uint32_t quadColour;  // D3DCOLOR
  Rgba8 expected;
};

class SourceOver : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SourceOver, BlendsTheQuadOntoTheBackground) {
  const BlendCase& c = GetParam();
  auto device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(8, 8, {c.space}));
  renderer->SetBackground(Background::Colour(c.background));
  renderer->BeginTitleFrame();
  // The quad covers the whole 8 × 8 frame, so the first pixel alone can stand for the result
  // below.
  QuadBuffer quad = vesparo::scene_quads::ColorQuadOverPixels(device.Get(), 8, 8, 0, 0, 8, 8, c.quadColour);
  renderer->DrawQuadBuffer(&quad);
  const std::vector<std::uint8_t>& frame = renderer->FinishFrame();
  EXPECT_EQ(frame[0], c.expected.r);
  EXPECT_EQ(frame[1], c.expected.g);
  EXPECT_EQ(frame[2], c.expected.b);
  EXPECT_EQ(frame[3], c.expected.a);
}

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

// The half cases differ by one because alpha 0x80 is 128/255, a little over a half: white over
// black gives 255 × 128/255 = 128, black over white leaves 255 × 127/255 = 127. In linear light
// the same two shares encode to 188 and 187. Over the clear background the colour must be divided
// by the resulting alpha again, so 0x40FF8000 comes out as {255, 128, 0, 64} and not as a darkened
// orange.
INSTANTIATE_TEST_SUITE_P(
    Colours, SourceOver,
    ::testing::Values(
        BlendCase{"OpaqueReplaces", BlendSpace::kSrgb, kWhite, 0xFF336699u, {0x33, 0x66, 0x99, 255}},
        BlendCase{"TransparentKeeps", BlendSpace::kSrgb, {10, 20, 30, 255}, 0x00FF0000u, {10, 20, 30, 255}},
        BlendCase{"HalfBlackOnWhite", BlendSpace::kSrgb, kWhite, 0x80000000u, {127, 127, 127, 255}},
        BlendCase{"HalfWhiteOnBlack", BlendSpace::kSrgb, kBlack, 0x80FFFFFFu, {128, 128, 128, 255}},
        // Linear light: half of white's light is sRGB 188, brighter than the value average.
        BlendCase{"HalfWhiteOnBlackLinear", BlendSpace::kLinear, kBlack, 0x80FFFFFFu, {188, 188, 188, 255}},
        BlendCase{"HalfBlackOnWhiteLinear", BlendSpace::kLinear, kWhite, 0x80000000u, {187, 187, 187, 255}},
        BlendCase{"OpaqueReplacesLinear", BlendSpace::kLinear, kWhite, 0xFF336699u, {0x33, 0x66, 0x99, 255}},
        // Over a transparent background the result keeps the source's own colour.
        BlendCase{"OverNothing", BlendSpace::kSrgb, kClear, 0x40FF8000u, {255, 128, 0, 64}},
        BlendCase{"OverNothingLinear", BlendSpace::kLinear, kClear, 0x40FF8000u, {255, 128, 0, 64}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The source is already weighed by its alpha, so each channel is source + destination × (1 −
// source alpha): red 0.25 + 0.2 × 0.5 = 0.35, green 0 + 0.4 × 0.5 = 0.2, alpha 0.5 + 1 × 0.5 = 1.
// Weighing the source a second time would give a red of 0.225.
TEST(SourceOver, PremultipliedOperatorAddsSourceToTheRemainder) {
  Rgbaf destination{0.2f, 0.4f, 0.6f, 1.0f};
  vesparo::refhost::BlendOver(Rgbaf{0.25f, 0.0f, 0.0f, 0.5f}, &destination);
  EXPECT_FLOAT_EQ(destination.r, 0.35f);
  EXPECT_FLOAT_EQ(destination.g, 0.2f);
  EXPECT_FLOAT_EQ(destination.b, 0.3f);
  EXPECT_FLOAT_EQ(destination.a, 1.0f);
}

TEST(ColourSpace, EncodingInvertsDecodingForEveryCode) {
  for (BlendSpace space : {BlendSpace::kSrgb, BlendSpace::kLinear}) {
    for (int code = 0; code < 256; ++code) {
      const auto value = static_cast<std::uint8_t>(code);
      // The round trip has to be exact in both spaces, or a background would drift a little with
      // each decoding and encoding.
      ASSERT_EQ(vesparo::refhost::EncodeChannel(space, vesparo::refhost::DecodeChannel(space, value)), value) << code;
    }
    // NaN fails every ordered comparison, so a clamp can let it through to an integer conversion
    // whose result is undefined; the encoder has to answer 0. Finite values beyond 0 .. 1 saturate
    // at the nearer end.
    EXPECT_EQ(vesparo::refhost::EncodeChannel(space, std::nanf("")), 0);
    EXPECT_EQ(vesparo::refhost::EncodeChannel(space, -1.0f), 0);
    EXPECT_EQ(vesparo::refhost::EncodeChannel(space, 7.0f), 255);
  }
}

// A 2 × 2 texture: opaque white, transparent black, opaque red, half-transparent blue.
vesparo::refhost::TitleTexture SmallTexture(TextureFilter filter) {
  vesparo::refhost::TitleTexture texture;
  texture.Resize(2, 2, {BlendSpace::kSrgb, filter});
  // Bytes run blue, green, red, alpha, so 0, 0, 255, 255 is the red texel. Colours are straight
  // here: the blue one has full blue at alpha 128.
  const std::uint8_t bgra[16] = {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 128};
  // The pitch of 8 bytes is two texels of four bytes; the rows run from 0 up to, not including, 2.
  vesparo::refhost::ConvertSurfaceRows(bgra, 8, 0, 2, &texture);
  return texture;
}

struct SampleCase {
  const char* name;
  // Texture coordinates from 0 to 1: on a 2 × 2 texture the texel centres lie at 0.25 and 0.75,
  // and 0.5 is halfway between them.
  double u, v;
  Rgbaf expected;  // premultiplied
};

class BilinearSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(BilinearSampling, FiltersPremultipliedTexels) {
  const SampleCase& c = GetParam();
  const Rgbaf s = vesparo::refhost::SampleBilinear(SmallTexture(TextureFilter::kPremultiplied), c.u, c.v);
  EXPECT_NEAR(s.r, c.expected.r, 1e-6);
  EXPECT_NEAR(s.g, c.expected.g, 1e-6);
  EXPECT_NEAR(s.b, c.expected.b, 1e-6);
  EXPECT_NEAR(s.a, c.expected.a, 1e-6);
}

// The blue texel's alpha, and also its blue once that is premultiplied.
constexpr float kHalfBlue = 128.0f / 255.0f;
// BetweenAllFour weighs each texel by a quarter: red comes from white and red, (1 + 1) / 4 = 0.5,
// green from white alone, blue from white and the half-transparent blue. Coordinates beyond the
// edge take the nearest edge texel, and NaN has to end at the first texel instead of an arbitrary
// index.
INSTANTIATE_TEST_SUITE_P(
    Coordinates, BilinearSampling,
    ::testing::Values(SampleCase{"TexelCentre", 0.25, 0.25, {1, 1, 1, 1}},
                      SampleCase{"BetweenWhiteAndClear", 0.5, 0.25, {0.5f, 0.5f, 0.5f, 0.5f}},
                      SampleCase{"BetweenAllFour", 0.5, 0.5, {0.5f, 0.25f, 0.25f + kHalfBlue / 4, (2 + kHalfBlue) / 4}},
                      SampleCase{"ClampedLeftOfTheEdge", -3.0, 0.25, {1, 1, 1, 1}},
                      SampleCase{"ClampedBelow", 0.25, 9.0, {1, 0, 0, 1}},
                      SampleCase{"CornerBeyond", 1.5, 1.5, {0, 0, kHalfBlue, kHalfBlue}},
                      SampleCase{"NotANumber", std::nan(""), std::nan(""), {1, 1, 1, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BilinearSampling, StraightFilterDarkensTheEdgeOfWhite) {
  // Halfway between opaque white and transparent black, the straight filter averages the colour
  // to grey before weighing it by alpha: a grey edge instead of a half-covered white one.
  const Rgbaf straight = vesparo::refhost::SampleBilinear(SmallTexture(TextureFilter::kStraight), 0.5, 0.25);
  EXPECT_FLOAT_EQ(straight.a, 0.5f);
  // The colour averages to 0.5 and is then multiplied by the alpha of 0.5; the premultiplied
  // filter gives 0.5 at the same place.
  EXPECT_FLOAT_EQ(straight.r, 0.25f);
}

// The fringe test: white text without outline, drawn at a fractional scale over white. With
// premultiplied filtering no pixel may come out darker than the background.
struct FringeCase {
  const char* name;
  TextureFilter filter;
  BlendSpace space;
  // Whether pixels darker than the white background are expected.
  bool darkerPixels;
};

class TextEdges : public ::testing::TestWithParam<FringeCase> {};

TEST_P(TextEdges, WhiteTextOnWhite) {
  const FringeCase& c = GetParam();
  const int surfaceWidth = 61, surfaceHeight = 23;
  auto device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  auto layer = ComPtr<TitleLayer>::Adopt(TitleLayer::Create());
  ComPtr<IDirect3DSurface9> surface;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(surfaceWidth, surfaceHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                surface.Put(), nullptr),
            S_OK);
  layer->SetTitleSurface(surface.Get(), surfaceWidth, surfaceHeight, 2.0f, 0x00FFFFFF);
  // Glyph-like strokes: white with anti-aliased edges, transparent black around them.
  ASSERT_TRUE(vesparo::scene_quads::FillSurface(surface.Get(), surfaceWidth, surfaceHeight, [](int x, int y) {
    // The distance from the middle of a stripe that repeats every 3 units, between 0 and 1.5.
    // Coverage is full up to 0.6, falls linearly and reaches zero at 1.1, which gives the strokes
    // soft edges.
    const double d = std::fabs(std::fmod(x * 0.37 + y * 0.11, 3.0) - 1.5);
    const double coverage = std::clamp((1.1 - d) * 2.0, 0.0, 1.0);
    const auto alpha = static_cast<std::uint32_t>(coverage * 255.0 + 0.5);
    // Uncovered texels are black as well as transparent. With white stored there, the straight
    // filter would have nothing dark to mix in and the fringe would not appear.
    return alpha == 0 ? 0u : (alpha << 24) | 0xFFFFFFu;
  }));
  const INT32 region[4] = {0, 0, 100, 100};
  layer->SetTitleRegion(region);
  // From here on the layer's own reference keeps the surface alive.
  surface.Reset();

  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(160, 90, {c.space, c.filter}));
  renderer->SetLayer(layer.Get());
  renderer->SetBackground(Background::Colour({255, 255, 255, 255}));
  renderer->BeginTitleFrame();
  // 61 surface pixels over 83.7 output pixels: every output pixel falls between texels.
  QuadBuffer quad = vesparo::scene_quads::TitleQuadOverPixels(device.Get(), 160, 90, 10.3, 20.2, 94.0, 51.7);
  renderer->DrawQuadBuffer(&quad);
  const std::vector<std::uint8_t>& frame = renderer->FinishFrame();
  int darker = 0;
  // Counts a pixel once if its red, green or blue is below 255. At half coverage premultiplied
  // white gives 0.5 + 1 × 0.5 = 1, while the straight filter's 0.25 + 0.5 = 0.75 falls short.
  for (std::size_t i = 0; i < frame.size(); i += 4)
    darker += frame[i] < 255 || frame[i + 1] < 255 || frame[i + 2] < 255 ? 1 : 0;
  if (c.darkerPixels) {
    EXPECT_GT(darker, 100);
  } else {
    EXPECT_EQ(darker, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, TextEdges,
    ::testing::Values(FringeCase{"Premultiplied", TextureFilter::kPremultiplied, BlendSpace::kSrgb, false},
                      FringeCase{"PremultipliedLinear", TextureFilter::kPremultiplied, BlendSpace::kLinear, false},
                      FringeCase{"StraightShowsFringes", TextureFilter::kStraight, BlendSpace::kSrgb, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
