// A long run on the real device: 10,000 frames of the named effects, one after another as in the
// showcase, each frame drawn and read back. The process's memory must stay flat: whatever a frame
// makes (a vertex buffer per quad, the component's effect objects) must be returned with it.
//
// Memory is the bytes in use in the process's heaps, where the component, the host and Wine's
// Direct3D allocate, and the working set. The runtime's draw path fills caches of its own (Wine's
// and Mesa's shader variants): over this sequence the heaps grow by about 300 KB per 1,000 frames
// for the first 6,000 frames, then not at all, and the working set takes one step of 64 MB; with
// the draws left out both are flat from the first frame. So the sequence first runs 8,000 frames
// to let those caches fill, then the 10,000 frames that are measured.
#include <gtest/gtest.h>

#include <string>

#include "host/effect_codes.h"
#include "tests/d3d9/device_host.h"
#include "tests/support/title_spec.h"
#include "tools/title/effect_names.h"
// After windows.h, which the lines above bring.
#include <psapi.h>

namespace {

constexpr int kWarmUpFrames = 8000;
constexpr int kFrames = 10000;
constexpr int kFramesPerEffect = 50;
// A vertex buffer or an effect object lost per frame would add well over these in 10,000 frames.
constexpr double kMostHeapGrowth = 64.0 * 1024;
constexpr double kMostWorkingSetGrowth = 4.0 * 1024 * 1024;

struct Memory {
  double heapBytes = 0.0;
  double workingSet = 0.0;
};

// The bytes in use in every heap of the process, block by block.
double HeapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  double total = 0.0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return total;
}

Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return Memory{HeapBytesInUse(), static_cast<double>(counters.WorkingSetSize)};
}

TEST(D3d9LongRun, TenThousandFramesKeepMemoryFlat) {
  // Small frames: the run is about the objects of each frame, not its pixels.
  vesparo::d3d9_test::DeviceHost host(160, 90);
  std::string error;
  ASSERT_TRUE(host.Start(&error)) << error;
  vesparo::test_support::TitleSpec spec({u"Vesparo", u"titles in motion"});
  spec.Header().width = 120;
  spec.Header().height = 40;
  spec.Header().font.lfHeight = 28;
  spec.Header().outline = 1;
  ASSERT_EQ(host.Vesparo()->PrepareTitle(spec.Get(), host.Layer()), S_OK);

  const std::vector<vesparo::render::EffectName>& effects = vesparo::render::EffectNames();
  Memory start;
  for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame) {
    if (frame == kWarmUpFrames) start = ProcessMemory();
    const vesparo::render::EffectName& effect = effects[(frame / kFramesPerEffect) % effects.size()];
    EffectParams params{};
    params.effectType = effect.type;
    params.startRect = {20, 25, 140, 65};
    params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueLeft, plate_shadow::kNone);
    params.plateColor = 0x006B3A1C;
    params.plateAlpha = 200;
    if (effect.wipeMode != wipe_mode::kFade) params.properties[0] = {property_key::kWipeMode, effect.wipeMode};
    ASSERT_NE(host.DrawFrame(frame % kFramesPerEffect, kFramesPerEffect, params, &error), nullptr)
        << "frame " << frame << ": " << error;
  }
  const Memory end = ProcessMemory();
  std::printf("heaps %.0f -> %.0f bytes, working set %.0f -> %.0f bytes over %d frames\n", start.heapBytes,
              end.heapBytes, start.workingSet, end.workingSet, kFrames);
  EXPECT_LE(end.heapBytes - start.heapBytes, kMostHeapGrowth);
  EXPECT_LE(end.workingSet - start.workingSet, kMostWorkingSetGrowth);
  host.Layer()->ReleaseSurface();
  EXPECT_EQ(host.Stop(), 0u);
}

}  // namespace
