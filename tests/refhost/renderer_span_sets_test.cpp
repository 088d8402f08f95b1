// The span loops of every instruction set give the same bytes: the AVX2 loops (chosen at run
// time on Linux where the processor has them) against the baseline's, over upright, fading, turned,
// perspective and edge-crossing title quads in both blend spaces and both filters, on one thread and
// on several.
#include <gtest/gtest.h>

#include <cstring>

#include "host/com_ptr.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/span_kernels.h"
#include "refhost/title_layer.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::refhost::BlendSpace;
using vesparo::refhost::SoftwareRenderer;
using vesparo::refhost::TextureFilter;
using vesparo::refhost::TitleLayer;

// A row of 411 pixels is 51 groups of eight and 3 over, so a span across the whole frame leaves a
// remainder after the full AVX2 registers of eight 32-bit values.
constexpr int kWidth = 411, kHeight = 257;

struct SetCase {
  // Becomes the last part of the test's name, so it must be unique in the list and free of spaces
  // and punctuation.
  const char* name;
  BlendSpace space;
  TextureFilter filter;
};

// Builds device, surface, layer and renderer afresh and draws from fixed numbers, so two calls
// with the same case can differ only through the span set and the thread count.
std::vector<std::uint8_t> DrawScene(const SetCase& c, const vesparo::refhost::SpanKernels& spans, unsigned threads) {
  auto device = ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(vesparo::refhost::SoftwareDevice::Create());
  auto layer = ComPtr<TitleLayer>::Adopt(TitleLayer::Create());
  ComPtr<IDirect3DSurface9> surface;
  constexpr int kSurfaceWidth = 263, kSurfaceHeight = 141;
  device->CreateOffscreenPlainSurface(kSurfaceWidth, kSurfaceHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(),
                                      nullptr);
  layer->SetTitleSurface(surface.Get(), kSurfaceWidth, kSurfaceHeight, 2.0f, 0x00FFFFFF);
  vesparo::scene_quads::FillSurface(surface.Get(), kSurfaceWidth, kSurfaceHeight, [](int x, int y) {
    const std::uint32_t n = static_cast<std::uint32_t>(x * 7919 + y * 104729);
    // Alpha comes out between 0 and 319, and 256 or more turns the texel wholly clear. Texel (1,
    // 0) has n = 7919 and alpha 989 % 320 = 29; texel (0, 1) has n = 104729 and 13091 % 320 = 291,
    // so it becomes 0.
    const std::uint32_t alpha = (n >> 3) % 320;
    return alpha < 256 ? (alpha << 24) | ((n * 2654435761u) & 0xFFFFFFu) : 0u;
  });
  const INT32 region[4] = {0, 0, 100, 100};
  layer->SetTitleRegion(region);

  vesparo::refhost::RendererOptions options;
  options.blend = c.space;
  options.filter = c.filter;
  options.threads = threads;
  options.spans = &spans;
  auto renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(kWidth, kHeight, options));
  renderer->SetLayer(layer.Get());
  renderer->SetBackground(vesparo::refhost::Background::Checkerboard({30, 60, 90, 255}, {220, 200, 180, 140}, 9));
  renderer->BeginTitleFrame();
  // Takes the quad by value so that a temporary can be passed and still has an address for the
  // call. EXPECT records a failed draw and lets the remaining quads run.
  auto draw = [&](QuadBuffer quad) { EXPECT_EQ(renderer->DrawQuadBuffer(&quad), S_OK); };
  // Upright at the surface's scale, at whole and fractional offsets, past the frame's edges.
  draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, 3.0, 2.0, 134.5, 72.5, 0xFFFFFFFFu));
  // 131.5 by 70.5 pixels is half of 263 by 141, two texels to the pixel each way, as for the quad
  // before, but starting at a fraction of a pixel.
  draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, 150.37, 10.81, 281.87, 81.31,
                                                 0xC0FFE0A0u));
  draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, -40.2, 200.4, 91.3, 300.9, 0x80FFFFFFu));
  // Magnified and shrunk, and a part of the surface.
  draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, 290.1, 5.6, 420.7, 250.2, 0xE0FFFFFFu,
                                                 0.1f, 0.2f, 0.4f, 0.9f));
  // Shrinks 263 by 141 texels into 50 by 30 pixels, so neighbouring pixels sample about five
  // texels apart.
  draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, 10.5, 90.5, 60.5, 120.5));
  // A fade: a colour per corner.
  const float left = vesparo::scene_quads::SceneX(120.3, kWidth, kHeight);
  const float right = vesparo::scene_quads::SceneX(280.9, kWidth, kHeight);
  const float top = vesparo::scene_quads::SceneY(100.2, kHeight), bottom = vesparo::scene_quads::SceneY(190.7, kHeight);
  // Corners run left to right, top row first. Their alphas are 255, 32, 160 and 0, so the opacity
  // changes along both axes.
  const TitleVertex fading[4] = {{left, top, vesparo::scene_quads::kTitlePlaneZ, 0xFFFFFFFFu, 0, 0},
                                 {right, top, vesparo::scene_quads::kTitlePlaneZ, 0x20FF8040u, 1, 0},
                                 {left, bottom, vesparo::scene_quads::kTitlePlaneZ, 0xA040FFFFu, 0, 1},
                                 {right, bottom, vesparo::scene_quads::kTitlePlaneZ, 0x00FFFFFFu, 1, 1}};
  draw(vesparo::scene_quads::MakeQuad(device.Get(), fading, kTitleVertexFvf));
  // Turned in the plane, then in perspective.
  D3DXMATRIX turn;
  // The transform stays in force for later draws, so the upright quads have to come before this
  // line.
  renderer->SetWorldTransform(D3DXMatrixRotationZ(&turn, 0.3f), 0);
  draw(vesparo::scene_quads::TitleQuadOverPixels(device.Get(), kWidth, kHeight, 160.0, 120.0, 300.0, 200.0,
                                                 0xF0FFFFFFu));
  D3DXMATRIX spin, move, world;
  D3DXMatrixRotationY(&spin, 0.8f);
  D3DXMatrixTranslation(&move, -0.1f, 0.05f, -1.1f);
  // With D3DX's row vectors the left factor applies first: the quad turns about its own centre and
  // is then moved. Swapped, the turn would swing the moved quad around the origin.
  D3DXMatrixMultiply(&world, &spin, &move);
  renderer->SetWorldTransform(&world, 0);
  const TitleVertex spun[4] = {{-0.5f, 0.2f, 0, 0xFFFFE0C0u, 0, 0},
                               {0.5f, 0.2f, 0, 0xFF80FFFFu, 1, 0},
                               {-0.5f, -0.2f, 0, 0xA0FFFFFFu, 0, 1},
                               {0.5f, -0.2f, 0, 0xFFFFFFFFu, 1, 1}};
  draw(vesparo::scene_quads::MakeQuad(device.Get(), spun, kTitleVertexFvf));
  return renderer->FinishFrame();
}

class RendererSpanSets : public ::testing::TestWithParam<SetCase> {};

TEST_P(RendererSpanSets, GiveTheBaselinesBytes) {
  const auto sets = vesparo::refhost::RunnableSpanKernels();
  if (sets.size() < 2) GTEST_SKIP() << "this build or processor runs the baseline span loops alone";
  const SetCase& c = GetParam();
  const std::vector<std::uint8_t> baseline = DrawScene(c, vesparo::refhost::BaselineSpanKernels(), 1);
  // The list is not filtered, so an entry for the baseline is compared with its own one-thread
  // bytes, which checks the split across threads alone.
  for (const vesparo::refhost::SpanKernels* set : sets) {
    for (unsigned threads : {1u, 4u}) {
      const std::vector<std::uint8_t> wide = DrawScene(c, *set, threads);
      // The loop below indexes both buffers by one size, so unequal sizes must end the test here.
      ASSERT_EQ(wide.size(), baseline.size());
      // The size stands for "no difference yet", as no index can reach it.
      std::size_t differing = 0, first = wide.size();
      for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == baseline[i]) continue;
        ++differing;
        if (first == wide.size()) first = i;
      }
      // One check covers the frame instead of one for each of its 422,508 bytes. Byte 1650 is in
      // pixel 412, which is column 1 of row 1, and is channel 2.
      EXPECT_EQ(differing, 0u) << set->name << ", " << threads << " threads: first at pixel " << first / 4 % kWidth
                               << "," << first / 4 / kWidth << " channel " << first % 4;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, RendererSpanSets,
                         ::testing::Values(SetCase{"Srgb", BlendSpace::kSrgb, TextureFilter::kPremultiplied},
                                           SetCase{"Linear", BlendSpace::kLinear, TextureFilter::kPremultiplied},
                                           SetCase{"StraightFilter", BlendSpace::kSrgb, TextureFilter::kStraight},
                                           SetCase{"StraightFilterLinear", BlendSpace::kLinear,
                                                   TextureFilter::kStraight}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
