// The glyph effects per frame: a credit roll of 500 lines and a character reveal of 2,000
// characters on the reference software device, with a renderer that only releases what it
// receives. The effect object is made and each frame drawn through the effect type's dispatch row
// with the arguments DrawEffect fills, since the component in this build cannot prepare a title
// (PrepareTitle is what fills the glyph boxes a host's DrawEffect would use). Reports the time per
// frame and per quad, and what a frame allocates: nothing outside the device, whose allocations
// are the quads' vertex buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "bench/allocation_counter.h"
#include "bench/releasing_renderer.h"
#include "bench/scoped_device.h"
#include "component/effect_dispatch.h"
#include "host/effect_codes.h"

namespace {

using vesparo::bench::CurrentAllocations;
using vesparo::bench::ResetAllocations;

struct GlyphScene {
  GlyphBoxList boxes;
  UINT surfaceWidth;
  UINT surfaceHeight;
};

// Lines of equal boxes, as the rasteriser records them at scale 2.
GlyphScene Grid(int lines, int charactersPerLine, INT32 boxWidth, INT32 boxHeight) {
  GlyphScene scene{{}, static_cast<UINT>(charactersPerLine * boxWidth), static_cast<UINT>(lines * boxHeight)};
  scene.boxes.reserve(static_cast<std::size_t>(lines) * static_cast<std::size_t>(charactersPerLine));
  for (int line = 0; line < lines; ++line)
    for (int c = 0; c < charactersPerLine; ++c)
      scene.boxes.push_back({c * boxWidth, line * boxHeight, (c + 1) * boxWidth, (line + 1) * boxHeight});
  return scene;
}

void GlyphEffectFrame(benchmark::State& state, INT32 effectType, const GlyphScene& scene) {
  vesparo::refhost::SoftwareDevice* software = vesparo::refhost::SoftwareDevice::Create();
  auto* scoped = new vesparo::bench::ScopedDevice(software);
  DeviceCell cell = scoped;
  auto* renderer = new vesparo::bench::ReleasingRenderer();
  renderer->titleWidth = scene.surfaceWidth;
  renderer->titleHeight = scene.surfaceHeight;
  {
    EffectParams params{};
    params.effectType = effectType;
    params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
    params.plateColor = 0x00FF8000;
    params.plateAlpha = 200;
    params.startRect = {0, 0, 1920, 1080};
    // The reveal turns about z during its first fifth, and grows.
    params.properties[0] = {property_key::kTurnAxis, turn_axis::kZ};
    params.properties[1] = {property_key::kGrow, 1};

    const DispatchRow& row = SelectDispatchRow(effectType);
    ResetAllocations();
    std::unique_ptr<CBaseTitle> effect = row.make(EffectConstruction{1920, 1080, 2.0f});
    DrawArguments arguments = {.deviceCell = &cell,
                               .currentTime = 0,
                               .duration = 99,
                               .plateFadeInEnd = kPlateFadeInEnd,
                               .plateFadeOutStart = kPlateFadeOutStart,
                               .renderer = renderer,
                               .params = &params,
                               .glyphBoxes = &scene.boxes,
                               .textFadeInEnd = row.textFadeInEnd,
                               .textFadeOutStart = row.textFadeOutStart};
    row.draw(*effect, arguments);
    const long firstFrame = CurrentAllocations().outsideDevice;

    ResetAllocations();
    renderer->quads = 0;
    long mostInAFrame = 0;
    INT64 time = 0;
    for (auto _ : state) {
      const long before = CurrentAllocations().outsideDevice;
      arguments.currentTime = time;
      benchmark::DoNotOptimize(row.draw(*effect, arguments));
      mostInAFrame = std::max(mostInAFrame, CurrentAllocations().outsideDevice - before);
      time = time == 99 ? 0 : time + 1;
    }
    const auto counts = CurrentAllocations();
    const double frames = static_cast<double>(state.iterations());
    const double quads = static_cast<double>(renderer->quads);
    state.counters["quads_per_frame"] = quads / frames;
    state.counters["time_per_quad"] =
        benchmark::Counter(quads, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["first_frame_allocs"] = static_cast<double>(firstFrame);
    state.counters["component_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(counts.outsideDevice), benchmark::Counter::kAvgIterations);
    state.counters["most_component_allocs_in_a_frame"] = static_cast<double>(mostInAFrame);
    state.counters["device_allocs_per_quad"] = quads == 0.0 ? 0.0 : static_cast<double>(counts.insideDevice) / quads;
  }
  renderer->Release();
  scoped->Release();
  software->Release();
}

void CreditRollFrame(benchmark::State& state) {
  static const GlyphScene scene = Grid(500, 40, 48, 40);  // 500 lines of 40 characters
  GlyphEffectFrame(state, effect_type::kRollUp, scene);
}

void RevealFrame(benchmark::State& state) {
  static const GlyphScene scene = Grid(25, 80, 24, 48);  // 2,000 characters
  GlyphEffectFrame(state, effect_type::kInvidualText, scene);
}

// The device's share of a quad: one 4-vertex buffer made, locked, filled, unlocked and released
// on the same device, as the quad builders and the releasing renderer do it.
void DeviceQuadBuffer(benchmark::State& state) {
  vesparo::refhost::SoftwareDevice* software = vesparo::refhost::SoftwareDevice::Create();
  constexpr UINT kLength = 4 * sizeof(TitleVertex);
  const std::byte vertices[kLength] = {};
  for (auto _ : state) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (software->CreateVertexBuffer(kLength, 0, kTitleVertexFvf, D3DPOOL_DEFAULT, &buffer, nullptr) != S_OK) {
      state.SkipWithError("no vertex buffer");
      break;
    }
    void* data = nullptr;
    if (buffer->Lock(0, kLength, &data, 0) == S_OK && data != nullptr) std::memcpy(data, vertices, kLength);
    buffer->Unlock();
    buffer->Release();
  }
  software->Release();
}

BENCHMARK(DeviceQuadBuffer);
BENCHMARK(CreditRollFrame);
BENCHMARK(RevealFrame);

}  // namespace
