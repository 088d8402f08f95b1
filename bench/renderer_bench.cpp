// Frames per second of the reference renderer at 1920 × 1080: a full-screen title, a credit roll of
// many line quads and a reveal of many character quads, each over a plate, on one thread and on
// all; the roll also in linear light, and the stages of a roll's frame (the background alone, then
// with the plate). Every frame builds its quads in new vertex buffers, as the component does.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/renderer_scenes.h"
#include "tests/support/scene_quads.h"

namespace {

using vesparo::bench::BeginWithPlate;
using vesparo::bench::kSceneHeight;
using vesparo::bench::kSceneWidth;
using vesparo::bench::MakeRendererScene;
using vesparo::bench::RendererScene;

void Draw(vesparo::refhost::SoftwareRenderer* renderer, QuadBuffer quad) { renderer->DrawQuadBuffer(&quad); }

void ReportFrames(benchmark::State& state, const RendererScene& scene) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = scene.renderer->Threads();
}

void FullScreenTitle(benchmark::State& state) {
  RendererScene scene = MakeRendererScene(static_cast<unsigned>(state.range(0)), kSceneWidth * 2, kSceneHeight * 2);
  for (auto _ : state) {
    BeginWithPlate(scene);
    vesparo::bench::DrawFullFrameTitle(scene);
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

// 40 lines of a tall title moving up the frame, one quad per line.
void DrawCreditRoll(benchmark::State& state, vesparo::refhost::BlendSpace blend) {
  RendererScene scene =
      MakeRendererScene(static_cast<unsigned>(state.range(0)), 2400,
                        static_cast<int>(vesparo::bench::kRollLines * vesparo::bench::kRollLineHeight * 2), blend);
  int frame = 0;
  for (auto _ : state) {
    BeginWithPlate(scene);
    vesparo::bench::DrawRollLines(scene, frame++);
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
  RendererScene scene = MakeRendererScene(static_cast<unsigned>(state.range(0)), 16, 16);
  for (auto _ : state) {
    scene.renderer->BeginTitleFrame();
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

void PlateOnly(benchmark::State& state) {
  RendererScene scene = MakeRendererScene(static_cast<unsigned>(state.range(0)), 16, 16);
  for (auto _ : state) {
    BeginWithPlate(scene);
    benchmark::DoNotOptimize(scene.renderer->FinishFrame().data());
  }
  ReportFrames(state, scene);
}

// 240 characters in 6 lines, each its own quad, turned a little as the reveal does.
void Reveal(benchmark::State& state) {
  constexpr int kColumns = 40, kRows = 6;
  RendererScene scene = MakeRendererScene(static_cast<unsigned>(state.range(0)), 2880, 720);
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
             vesparo::scene_quads::TitleQuadOverPixels(scene.device.Get(), kSceneWidth, kSceneHeight, x, y, x + 36.0, y + 60.0,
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
