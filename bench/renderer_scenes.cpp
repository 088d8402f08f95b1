/*
 * Builds the fixed renderer scene that the benchmarks draw and supplies the pieces of a frame.
 * MakeRendererScene wires device, layer and renderer together and draws one small frame before
 * handing the scene over. After that a caller begins a frame, usually through BeginWithPlate, adds
 * the full-frame title or the roll lines, and calls FinishFrame itself. Vertex buffers for the
 * plate and the roll are made under a DeviceScope, which keeps their allocations apart from the
 * renderer's.
 */
#include "bench/renderer_scenes.h"

#include "bench/allocation_counter.h"
#include "tests/support/scene_quads.h"

namespace vesparo::bench {

namespace {

// By value, so that a quad fresh from a builder has an address to pass on.
void Draw(refhost::SoftwareRenderer* renderer, QuadBuffer quad) { renderer->DrawQuadBuffer(&quad); }

std::uint32_t StripedText(int x, int y) {
  // The sum wraps at 512 and its upper half becomes fully transparent: at y = 0, x = 50 gives
  // alpha 250, while x = 52 gives 260 and so 0.
  const std::uint32_t alpha = static_cast<std::uint32_t>((x * 5 + y * 3) % 512);
  return alpha < 256 ? (alpha << 24) | 0xFFFFFFu : 0u;
}

}  // namespace

RendererScene MakeRendererScene(unsigned threads, int surfaceWidth, int surfaceHeight, refhost::BlendSpace blend,
                                std::uint32_t (*texel)(int x, int y)) {
  RendererScene scene;
  scene.device = ComPtr<refhost::SoftwareDevice>::Adopt(refhost::SoftwareDevice::Create());
  scene.layer = ComPtr<refhost::TitleLayer>::Adopt(refhost::TitleLayer::Create());
  ComPtr<IDirect3DSurface9> surface;
  scene.device->CreateOffscreenPlainSurface(surfaceWidth, surfaceHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            surface.Put(), nullptr);
  scene.layer->SetTitleSurface(surface.Get(), surfaceWidth, surfaceHeight, 2.0f, 0x00FFFFFF);
  // The texels must be written before the frame drawn below, which converts them.
  vesparo::scene_quads::FillSurface(surface.Get(), surfaceWidth, surfaceHeight, texel != nullptr ? texel : StripedText);
  const INT32 region[4] = {0, 0, 100, 100};
  scene.layer->SetTitleRegion(region);
  refhost::RendererOptions options;
  options.threads = threads;
  options.blend = blend;
  scene.renderer =
      ComPtr<refhost::SoftwareRenderer>::Adopt(refhost::SoftwareRenderer::Create(kSceneWidth, kSceneHeight, options));
  scene.renderer->SetLayer(scene.layer.Get());
  scene.renderer->SetBackground(refhost::Background::Checkerboard({40, 40, 40, 255}, {90, 90, 90, 255}, 32));
  scene.renderer->BeginTitleFrame();
  Draw(scene.renderer.Get(),
       vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kSceneWidth, kSceneHeight, 0, 0, 8, 8));
  scene.renderer->FinishFrame();
  return scene;
}

void BeginWithPlate(RendererScene& scene) {
  scene.renderer->BeginTitleFrame();
  scene.renderer->BeginTitleQuads();
  QuadBuffer plate;
  {
    // The scope closes before Draw, so what drawing allocates is not counted as the device's.
    const DeviceScope device;
    plate = vesparo::scene_quads::ColorQuadOverPixels(scene.device.Get(), kSceneWidth, kSceneHeight, 96, 700, 1824,
                                                      1020, 0xA0103060u, 0xA0103060u, 0x40000000u, 0x40000000u);
  }
  Draw(scene.renderer.Get(), plate);
}

void DrawFullFrameTitle(RendererScene& scene) {
  Draw(scene.renderer.Get(), vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kSceneWidth, kSceneHeight,
                                                                       0, 0, kSceneWidth, kSceneHeight, 0xC0FFFFFFu));
}

void DrawRollLines(RendererScene& scene, int frame) {
  // Repeats every 100 frames: 200 at frame 0, -542.5 at frame 99, then 200 again. Lines outside
  // the frame are still submitted.
  const double top = 200.0 - (frame % 100) * 7.5;
  for (int line = 0; line < kRollLines; ++line) {
    const double y = top + line * kRollLineHeight;
    // Neighbouring lines share an edge exactly, as one line's v1 is the same division as the next
    // one's v0.
    const float v0 = static_cast<float>(line) / kRollLines, v1 = static_cast<float>(line + 1) / kRollLines;
    QuadBuffer quad;
    {
      // The vertex buffers are the device's (the component's, in a real frame), not the renderer's.
      const DeviceScope device;
      quad = vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kSceneWidth, kSceneHeight, 360, y, 1560,
                                                       y + kRollLineHeight, 0xFFFFFFFFu, 0.0f, v0, 1.0f, v1);
    }
    Draw(scene.renderer.Get(), quad);
  }
}

}  // namespace vesparo::bench
