// The renderer's span loops against its clear per-pixel reference form: the same scenes drawn both
// ways agree to within one level per channel (the loops interpolate in floats where the reference
// uses doubles, and premultiply 8-bit texels once when the texture is made rather than per sample),
// and differ only where a value lies next to a rounding boundary.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/com_ptr.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::refhost::Background;
using vesparo::refhost::BlendSpace;
using vesparo::refhost::SoftwareRenderer;
using vesparo::refhost::TextureFilter;
using vesparo::refhost::TitleLayer;

// Neither side is a multiple of the surface's 157 by 53 texels, so a title stretched over the
// frame meets its texels at changing fractions.
constexpr int kWidth = 333, kHeight = 201;

enum class Ground { kCheckerboard, kClear, kStretchedImage };

struct SpanCase {
  const char* name;
  BlendSpace space;
  TextureFilter filter;
  Ground ground;
};

// Each enumerator returns from inside the switch; the empty background at the end is reached only
// by a value outside the enumeration.
Background GroundOf(Ground ground) {
  switch (ground) {
    case Ground::kCheckerboard: return Background::Checkerboard({30, 30, 30, 255}, {200, 190, 180, 255}, 7);
    // With all four values zero there is nothing beneath the quads, so the frame's alpha comes
    // from the quads alone.
    case Ground::kClear: return Background::Colour({0, 0, 0, 0});
    case Ground::kStretchedImage: {
      // Smaller than the frame, with see-through and opaque pixels.
      std::vector<std::uint8_t> image(97 * 61 * 4);
      // Fills all four channels from the byte index, alpha included. Byte 100 is 3700 ^ 3 = 3703,
      // whose low eight bits are 119. The shifted term changes every 32 bytes and keeps the
      // pattern from simply repeating.
      for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 5));
      return Background::Image(97, 61, std::move(image));
    }
  }
  return {};
}

// A plate with a colour per corner, a whole-frame title between texels, a title turned in
// perspective, small quads at fractional positions and one crossing the frame's edge.
std::vector<std::uint8_t> DrawScene(const SpanCase& c, bool reference, unsigned threads) {
  auto device = ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  auto layer = ComPtr<TitleLayer>::Adopt(TitleLayer::Create());
  ComPtr<IDirect3DSurface9> surface;
  device->CreateOffscreenPlainSurface(157, 53, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(), nullptr);
  layer->SetTitleSurface(surface.Get(), 157, 53, 2.0f, 0x00FFFFFF);
  vesparo::scene_quads::FillSurface(surface.Get(), 157, 53, [](int x, int y) {
    // The remainder runs to 299, and 256 or more makes the texel wholly clear. Texel (10, 20)
    // gives 210 and the value 0xD21E5040; texel (24, 0) gives 264 and becomes 0.
    const std::uint32_t alpha = static_cast<std::uint32_t>((x * 11 + y * 5) % 300);
    return alpha < 256 ? (alpha << 24) | static_cast<std::uint32_t>((x * 3) << 16 | (y * 4) << 8 | 0x40) : 0u;
  });
  const INT32 region[4] = {0, 0, 100, 100};
  layer->SetTitleRegion(region);

  vesparo::refhost::RendererOptions options;
  options.blend = c.space;
  options.filter = c.filter;
  options.threads = threads;
  // Picks the per-pixel form or the span loops. Everything else in the scene is the same for both,
  // so a difference in the frames comes from this choice or from the thread count.
  options.reference = reference;
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(kWidth, kHeight, options));
  renderer->SetLayer(layer.Get());
  renderer->SetBackground(GroundOf(c.ground));
  renderer->BeginTitleFrame();
  auto draw = [&](QuadBuffer quad) { EXPECT_EQ(renderer->DrawQuadBuffer(&quad), S_OK); };
  draw(vesparo::scene_quads::ColorQuadOverPixels(device.Get(), kWidth, kHeight, 12.3, 110.6, 320.2, 190.1, 0xC0204080u,
                                                 0x80FF8000u, 0x40000000u, 0xF000FF40u));
  draw(
      vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, 0.0, 0.0, kWidth, kHeight, 0xB0FFFFFFu));
  D3DXMATRIX spin, move, world;
  D3DXMatrixRotationY(&spin, 0.7f);
  D3DXMatrixTranslation(&move, 0.1f, 0.1f, -1.2f);
  D3DXMatrixMultiply(&world, &spin, &move);
  // Holds for both the title and the tilted plate drawn next.
  renderer->SetWorldTransform(&world, 0);
  const TitleVertex title[4] = {{-0.5f, 0.17f, 0, 0xFFFFE0C0u, 0, 0},
                                {0.5f, 0.17f, 0, 0xFF80FFFFu, 1, 0},
                                {-0.5f, -0.17f, 0, 0xA0FFFFFFu, 0, 1},
                                {0.5f, -0.17f, 0, 0xFFFFFFFFu, 1, 1}};
  draw(vesparo::scene_quads::MakeQuad(device.Get(), title, kTitleVertexFvf));
  // This plate has depth of its own, which adds to the turn: before the move its left edge lies at
  // about 0.35 and its right edge at about -0.35. It carries no texture coordinates, so the plain
  // colour path is drawn in perspective too.
  const ColorVertex tilted[4] = {{-0.3f, 0.3f, 0.2f, 0x8000FF00u},
                                 {0.3f, 0.3f, -0.2f, 0x80FF0000u},
                                 {-0.3f, -0.3f, 0.2f, 0x800000FFu},
                                 {0.3f, -0.3f, -0.2f, 0x80FFFFFFu}};
  draw(vesparo::scene_quads::MakeQuad(device.Get(), tilted, kColorVertexFvf));
  D3DXMATRIX identity;
  // A translation by zero is the identity. Without it the small quads, given in frame pixels,
  // would still be turned and moved by the matrix above.
  renderer->SetWorldTransform(D3DXMatrixTranslation(&identity, 0, 0, 0), 0);
  // Each quad is 14.9 by 12.4 pixels and shows a tenth of the title's width; for i = 13 that is
  // 0.3 to 0.4. The first starts 5 pixels left of the frame, and the last ends at 203.3, below the
  // 201 rows.
  for (int i = 0; i < 24; ++i)
    draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, i * 13.7 - 5.0, i * 8.3,
                                                   i * 13.7 + 9.9, i * 8.3 + 12.4, 0xA0FFFFFFu, 0.1f * (i % 10), 0.0f,
                                                   0.1f * (i % 10) + 0.1f, 1.0f));
  return renderer->FinishFrame();
}

class RendererSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(RendererSpans, AgreeWithTheReferenceForm) {
  const SpanCase& c = GetParam();
  // The reference runs on one thread and the spans on three, so a fault at a boundary between
  // threads would show here as well.
  const std::vector<std::uint8_t> reference = DrawScene(c, true, 1);
  const std::vector<std::uint8_t> spans = DrawScene(c, false, 3);
  ASSERT_EQ(spans.size(), reference.size());
  int worst = 0;
  std::size_t worstAt = 0, differing = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // Both bytes are promoted to int before the subtraction, so a negative difference does not
    // wrap.
    const int difference = std::abs(spans[i] - reference[i]);
    // Counts every unequal value, even one level apart. The frame has 267,732 values, so the limit
    // below comes to 267 and at most 266 may differ.
    differing += difference != 0 ? 1 : 0;
    // The strict comparison keeps the first place where the largest difference occurs.
    if (difference > worst) {
      worst = difference;
      worstAt = i;
    }
  }
  EXPECT_LE(worst, 1) << "pixel " << worstAt / 4 % kWidth << "," << worstAt / 4 / kWidth << " channel " << worstAt % 4;
  // Rounding ties at most, not a systematic shift.
  EXPECT_LT(differing, spans.size() / 1000) << differing << " values differ";
}

// Seven of the twelve combinations are listed, not the full product: the stretched image is drawn
// with the premultiplied filter only. A new ground or filter needs rows of its own.
INSTANTIATE_TEST_SUITE_P(
    Scenes, RendererSpans,
    ::testing::Values(
        SpanCase{"Srgb", BlendSpace::kSrgb, TextureFilter::kPremultiplied, Ground::kCheckerboard},
        SpanCase{"Linear", BlendSpace::kLinear, TextureFilter::kPremultiplied, Ground::kCheckerboard},
        SpanCase{"StraightFilter", BlendSpace::kSrgb, TextureFilter::kStraight, Ground::kCheckerboard},
        SpanCase{"StraightFilterLinear", BlendSpace::kLinear, TextureFilter::kStraight, Ground::kClear},
        SpanCase{"OverNothing", BlendSpace::kSrgb, TextureFilter::kPremultiplied, Ground::kClear},
        SpanCase{"OverAnImage", BlendSpace::kSrgb, TextureFilter::kPremultiplied, Ground::kStretchedImage},
        SpanCase{"OverAnImageLinear", BlendSpace::kLinear, TextureFilter::kPremultiplied, Ground::kStretchedImage}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
