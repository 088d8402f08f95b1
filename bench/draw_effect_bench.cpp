// DrawEffect for the default draw, end to end: the component loaded from its folder, the reference
// software device (through the forwarding manager), and a renderer that only releases what it
// receives. Reports the time per frame, the time per quad, and the allocations the component makes
// per frame after its first (which should be none).
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/releasing_renderer.h"
#include "bench/scoped_device.h"
#include "host/effect_codes.h"
#include "tests/support/component_with_doubles.h"

namespace {

using vesparo::bench::CurrentAllocations;
using vesparo::bench::ResetAllocations;

void DefaultDrawFrame(benchmark::State& state) {
  vesparo::refhost::SoftwareDevice* software = vesparo::refhost::SoftwareDevice::Create();
  auto* device = new vesparo::bench::ScopedDevice(software);
  {
    vesparo::test_support::ComponentWithDoubles component(device);
    ComPtr<IVesparo> vesparo = component.Create();
    auto* renderer = new vesparo::bench::ReleasingRenderer();
    if (!vesparo) {
      state.SkipWithError("the component could not be created");
    } else {
      vesparo->SetFrameSize(1920, 1080);
      EffectParams params{};
      params.effectType = 0;
      params.plateStyle = static_cast<UINT32>(state.range(0));
      params.plateColor = 0x00FF8000;
      params.plateAlpha = 200;
      params.startRect = {200, 700, 1720, 980};
      params.properties[0] = {property_key::kTargetBottom, 90};
      params.properties[1] = {property_key::kTargetLeft, 10};

      ResetAllocations();
      vesparo->DrawEffect(0, 100, &params, renderer);
      const long firstFrame = CurrentAllocations().outsideDevice;
      const long quadsPerFrame = renderer->quads;

      ResetAllocations();
      INT64 time = 0;
      for (auto _ : state) {
        benchmark::DoNotOptimize(vesparo->DrawEffect(time, 100, &params, renderer));
        time = time == 99 ? 0 : time + 1;
      }
      const auto counts = CurrentAllocations();
      const double frames = static_cast<double>(state.iterations());
      state.counters["quads_per_frame"] = static_cast<double>(quadsPerFrame);
      state.counters["time_per_quad"] = benchmark::Counter(frames * static_cast<double>(quadsPerFrame),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
      state.counters["first_frame_allocs"] = static_cast<double>(firstFrame);
      state.counters["component_allocs_per_frame"] =
          benchmark::Counter(static_cast<double>(counts.outsideDevice), benchmark::Counter::kAvgIterations);
      state.counters["device_allocs_per_frame"] =
          benchmark::Counter(static_cast<double>(counts.insideDevice), benchmark::Counter::kAvgIterations);
    }
    vesparo.Reset();
    renderer->Release();
  }
  device->Release();
  software->Release();
}

// Plate style 0: the title quad alone; then a fading gradient plate with a shadow, 3 quads.
BENCHMARK(DefaultDrawFrame)
    ->ArgName("plateStyle")
    ->Arg(0)
    ->Arg(PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack));

}  // namespace

BENCHMARK_MAIN();
