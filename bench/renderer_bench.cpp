// Frames per second of the reference renderer at 1920 × 1080: a full-screen title, a credit roll of
// many line quads and a reveal of many character quads, each over a plate, on one thread and on
// all; the roll also in linear light, and the stages of a roll's frame (the background alone, then
// with the plate). Every frame builds its quads in new vertex buffers, as the component does.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "host/com_ptr.h"
#include "refhost/software_device.h"
#include "refhost/software_renderer.h"
#include "refhost/title_layer.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::refhost::SoftwareDevice;
using vesparo::refhost::SoftwareRenderer;
using vesparo::refhost::TitleLayer;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Scene {
  ComPtr<SoftwareDevice> device;
  ComPtr<TitleLayer> layer;
  ComPtr<SoftwareRenderer> renderer;
};

void Draw(SoftwareRenderer* renderer, QuadBuffer quad) { renderer->DrawQuadBuffer(&quad); }

// A title surface at twice the output size of striped, anti-aliased "text".
Scene MakeScene(unsigned threads, int surfaceWidth, int surfaceHeight,
                vesparo::refhost::BlendSpace blend = vesparo::refhost::BlendSpace::kSrgb) {
  Scene scene;
  scene.device = ComPtr<SoftwareDevice>::Adopt(SoftwareDevice::Create());
  scene.layer = ComPtr<TitleLayer>::Adopt(TitleLayer::Create());
  ComPtr<IDirect3DSurface9> surface;
  scene.device->CreateOffscreenPlainSurface(surfaceWidth, surfaceHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            surface.Put(), nullptr);
  scene.layer->SetTitleSurface(surface.Get(), surfaceWidth, surfaceHeight, 2.0f, 0x00FFFFFF);
  vesparo::scene_quads::FillSurface(surface.Get(), surfaceWidth, surfaceHeight, [](int x, int y) {
    const std::uint32_t alpha = static_cast<std::uint32_t>((x * 5 + y * 3) % 512);
    return alpha < 256 ? (alpha << 24) | 0xFFFFFFu : 0u;
  });
  const INT32 region[4] = {0, 0, 100, 100};
  scene.layer->SetTitleRegion(region);
  vesparo::refhost::RendererOptions options;
  options.threads = threads;
  options.blend = blend;
  scene.renderer = ComPtr<SoftwareRenderer>::Adopt(SoftwareRenderer::Create(kWidth, kHeight, options));
  scene.renderer->SetLayer(scene.layer.Get());
  scene.renderer->SetBackground(vesparo::refhost::Background::Checkerboard({40, 40, 40, 255}, {90, 90, 90, 255}, 32));
  // The title texture is converted once per prepared title, on the first frame that shows it: done
  // here, so that the frames timed are the ones after it.
  scene.renderer->BeginTitleFrame();
  Draw(scene.renderer.Get(),
       vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kWidth, kHeight, 0, 0, 8, 8));
  scene.renderer->FinishFrame();
  return scene;
}

void BeginWithPlate(Scene& scene) {
  scene.renderer->BeginTitleFrame();
  scene.renderer->BeginTitleQuads();
  QuadBuffer plate;
  {
    const vesparo::bench::DeviceScope device;
    plate = vesparo::scene_quads::ColorQuadOverPixels(scene.device.Get(), kWidth, kHeight, 96, 700, 1824, 1020,
                                                      0xA0103060u, 0xA0103060u, 0x40000000u, 0x40000000u);
  }
  Draw(scene.renderer.Get(), plate);
}

void ReportFrames(benchmark::State& state, const Scene& scene) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = scene.renderer->Threads();
}

void FullScreenTitle(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<unsigned>(state.range(0)), kWidth * 2, kHeight * 2);
  for (auto _ : state) {
    BeginWithPlate(scene);
    Draw(scene.renderer.Get(), vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kWidth, kHeight, 0, 0,
                                                                         kWidth, kHeight, 0xC0FFFFFFu));
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

// 40 lines of a tall title moving up the frame, one quad per line.
void DrawCreditRoll(benchmark::State& state, vesparo::refhost::BlendSpace blend) {
  constexpr int kLines = 40;
  constexpr double kLineHeight = 54.0;
  Scene scene =
      MakeScene(static_cast<unsigned>(state.range(0)), 2400, static_cast<int>(kLines * kLineHeight * 2), blend);
  int frame = 0;
  for (auto _ : state) {
    BeginWithPlate(scene);
    const double top = 200.0 - (frame++ % 100) * 7.5;
    for (int line = 0; line < kLines; ++line) {
      const double y = top + line * kLineHeight;
      const float v0 = static_cast<float>(line) / kLines, v1 = static_cast<float>(line + 1) / kLines;
      QuadBuffer quad;
      {
        // The vertex buffers are the device's (the component's, in a real frame), not the renderer's.
        const vesparo::bench::DeviceScope device;
        quad = vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kWidth, kHeight, 360, y, 1560,
                                                         y + kLineHeight, 0xFFFFFFFFu, 0.0f, v0, 1.0f, v1);
      }
      Draw(scene.renderer.Get(), quad);
    }
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
    if (frame == 1) vesparo::bench::ResetAllocations();
  }
  // Allocations of everything but the vertex buffers after the first frame, plate included.
  const long allocations = vesparo::bench::CurrentAllocations().outsideDevice;
  ReportFrames(state, scene);
  state.counters["renderer_allocs_per_frame"] =
      frame > 1 ? static_cast<double>(allocations) / static_cast<double>(frame - 1) : 0.0;
}

void CreditRoll(benchmark::State& state) { DrawCreditRoll(state, vesparo::refhost::BlendSpace::kSrgb); }
void CreditRollLinear(benchmark::State& state) { DrawCreditRoll(state, vesparo::refhost::BlendSpace::kLinear); }

// The stages under a roll's frame: the background alone (written as bytes), then with the plate.
void BackgroundOnly(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<unsigned>(state.range(0)), 16, 16);
  for (auto _ : state) {
    scene.renderer->BeginTitleFrame();
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

void PlateOnly(benchmark::State& state) {
  Scene scene = MakeScene(static_cast<unsigned>(state.range(0)), 16, 16);
  for (auto _ : state) {
    BeginWithPlate(scene);
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

// 240 characters in 6 lines, each its own quad, turned a little as the reveal does.
void Reveal(benchmark::State& state) {
  constexpr int kColumns = 40, kRows = 6;
  Scene scene = MakeScene(static_cast<unsigned>(state.range(0)), 2880, 720);
  for (auto _ : state) {
    BeginWithPlate(scene);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, 0.01f * static_cast<float>(column - kColumns / 2));
        scene.renderer->SetWorldTransform(&turn, 0);
        const double x = 240.0 + column * 36.0, y = 300.0 + row * 60.0;
        const float u0 = static_cast<float>(column) / kColumns, v0 = static_cast<float>(row) / kRows;
        Draw(scene.renderer.Get(),
             vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kWidth, kHeight, x, y, x + 36.0, y + 60.0,
                                                       0xE0FFFFFFu, u0, v0, u0 + 1.0f / kColumns, v0 + 1.0f / kRows));
      }
    }
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

// Argument: threads (1, or 0 for one per core).
BENCHMARK(FullScreenTitle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CreditRoll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CreditRollLinear)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackgroundOnly)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlateOnly)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reveal)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
