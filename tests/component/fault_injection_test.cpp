// A sweep of device faults: for PrepareTitle and for frames of every effect type, the k-th
// fallible device call (vertex buffer or surface creation, a buffer or surface lock) fails, for
// every k that the call sequence reaches. Each run gives the documented result and leaves nothing
// behind: no live or locked buffer, no locked surface, no surface beyond those the layer holds and
// no device reference beyond the component's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/effect_codes.h"
#include "tests/doubles/recording_layer.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/support/component_with_doubles.h"
#include "tests/support/title_spec.h"

namespace {

using vesparo::test_doubles::RecordingLayer;
using vesparo::test_doubles::RecordingRenderer;
using vesparo::test_doubles::TestDevice;

long g_faultPoints = 0;  // runs with an injected fault, over the whole program, for the summary

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(component.Loaded());
    vesparo = component.Create();
    ASSERT_TRUE(vesparo);
    device = component.device;
    // Two lines with outline and drop shadow: the glyph effects draw a quad per line or character.
    spec.Header().outline = 1;
    spec.Header().shadow = 1;
    params.startRect = {100, 50, 420, 140};
    // The plate and its shadow.
    params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
    params.plateColor = 0x00804020;
    params.plateAlpha = 200;
    // A target rectangle, so the title moves, and a squeeze for the fades.
    params.properties[0] = {property_key::kTargetBottom, 80};
    params.properties[1] = {property_key::kTargetLeft, 10};
    params.properties[2] = {property_key::kTargetTop, 20};
    params.properties[3] = {property_key::kTargetRight, 90};
    params.properties[4] = {property_key::kWipeMode, wipe_mode::kSqueezeIn};
  }
  void TearDown() override {
    vesparo.Reset();
    EXPECT_EQ(device->counters.deviceRefs, 0) << "the component's device reference outlived it";
    for (RecordingLayer* layer : layers) layer->Release();
    device->ForgetLastSurface();
    EXPECT_EQ(device->counters.liveSurfaces, 0) << "a surface reference beyond the layer's";
  }

  RecordingLayer* NewLayer() {
    layers.push_back(new RecordingLayer());
    return layers.back();
  }
  // Nothing of a run may stay alive or locked; surfaces alive are only those the layers hold.
  void ExpectNothingLeft(const std::string& run) {
    long held = 0;
    for (const RecordingLayer* layer : layers)
      for (const auto& call : layer->calls) held += call.name == "SetTitleSurface" && call.surface != nullptr;
    EXPECT_EQ(device->counters.liveBuffers, 0) << run;
    EXPECT_EQ(device->counters.lockedBuffers, 0) << run;
    EXPECT_EQ(device->counters.lockedSurfaces, 0) << run;
    EXPECT_EQ(device->counters.liveSurfaces, held) << run;
    EXPECT_EQ(device->counters.deviceRefs, 1) << run;  // the component's device cell
  }
  // Runs action with the k-th fallible call failing (0: none); the number of fallible calls made.
  template <class Action>
  long RunWithFault(long k, Action action) {
    device->counters.deviceCalls = 0;
    device->faults.failCallNumber = k;
    action();
    device->faults.failCallNumber = 0;
    if (k != 0 && device->counters.deviceCalls >= k) ++g_faultPoints;
    return device->counters.deviceCalls;
  }

  vesparo::test_support::ComponentWithDoubles component;
  ComPtr<IVesparo> vesparo;
  TestDevice* device = nullptr;
  vesparo::test_support::TitleSpec spec{{u"Fault sweep", u"every call"}};
  EffectParams params{};
  std::vector<RecordingLayer*> layers;
};

TEST_F(FaultInjection, PrepareTitleSucceedsWhateverSingleDeviceCallFails) {
  const long clean = RunWithFault(0, [&] { EXPECT_EQ(vesparo->PrepareTitle(spec.Get(), NewLayer()), S_OK); });
  ExpectNothingLeft("clean run");
  ASSERT_GT(clean, 0);
  // A failure lengthens the sequence (a second lock, an attempt at scale 1.0): sweep until the
  // failing call is no longer reached.
  for (long k = 1;; ++k) {
    RecordingLayer* layer = NewLayer();
    HRESULT result = E_NOTIMPL;
    const long calls = RunWithFault(k, [&] { result = vesparo->PrepareTitle(spec.Get(), layer); });
    if (calls < k) break;
    const std::string run = "fault at call " + std::to_string(k);
    // A refused surface is retried at scale 1.0, a refused discard lock without flags: one
    // failure never makes the call fail.
    EXPECT_EQ(result, S_OK) << run;
    ASSERT_FALSE(layer->calls.empty()) << run;
    EXPECT_EQ(layer->calls.back().name, "SetTitleRegion") << run;
    ExpectNothingLeft(run);
  }
}

struct PersistentFault {
  const char* name;
  void (*apply)(vesparo::test_doubles::DeviceFaults&);
  HRESULT prepared;
};

TEST_F(FaultInjection, PrepareTitleUnderPersistentFaults) {
  const PersistentFault faults[] = {
      {"every surface refused",
       [](vesparo::test_doubles::DeviceFaults& f) { f.refuseSurface = [](UINT, UINT) { return true; }; }, E_FAIL},
      {"scale 2.0 surface refused",
       [](vesparo::test_doubles::DeviceFaults& f) { f.refuseSurface = [](UINT width, UINT) { return width > 320; }; },
       S_OK},
      {"every surface lock fails", [](vesparo::test_doubles::DeviceFaults& f) { f.failAllSurfaceLocks = true; }, S_OK},
      {"discard locks fail", [](vesparo::test_doubles::DeviceFaults& f) { f.failDiscardSurfaceLocks = true; }, S_OK},
  };
  for (const PersistentFault& fault : faults) {
    device->faults = {};
    fault.apply(device->faults);
    EXPECT_EQ(vesparo->PrepareTitle(spec.Get(), NewLayer()), fault.prepared) << fault.name;
    ExpectNothingLeft(fault.name);
  }
  device->faults = {};
}

class EffectFaultInjection : public FaultInjection, public ::testing::WithParamInterface<INT32> {};

// Once drawing has begun, no device failure is reported: every run gives S_OK and leaks nothing.
TEST_P(EffectFaultInjection, FrameSucceedsWhateverSingleDeviceCallFails) {
  ASSERT_EQ(vesparo->PrepareTitle(spec.Get(), NewLayer()), S_OK);
  params.effectType = GetParam();
  auto* renderer = new RecordingRenderer();
  renderer->titleWidth = 640;  // the title surface at scale 2.0
  renderer->titleHeight = 180;
  renderer->copyVertices = false;
  // Early, middle and late in the effect: the envelopes and wipes draw different quads.
  for (const INT64 time : {10, 50, 90}) {
    HRESULT result = E_NOTIMPL;
    auto frame = [&] {
      renderer->Clear();
      result = vesparo->DrawEffect(time, 100, &params, renderer);
    };
    const std::string at = "type " + std::to_string(GetParam()) + " at " + std::to_string(time);
    const long clean = RunWithFault(0, frame);
    EXPECT_EQ(result, S_OK) << at;
    const std::size_t cleanQuads = renderer->Quads().size();
    ExpectNothingLeft(at + ", clean frame");
    // At least the plate and its shadow, each a buffer creation and a lock (late in a credit roll
    // every line has left the frame).
    ASSERT_GE(clean, 2 * 2) << at;
    for (long k = 1; k <= clean; ++k) {
      const std::string run = at + ", fault at call " + std::to_string(k);
      // Calls alternate buffer creation, lock: a failed creation leaves its lock out.
      EXPECT_EQ(RunWithFault(k, frame), k % 2 == 1 ? clean - 1 : clean) << run;
      EXPECT_EQ(result, S_OK) << run;
      const auto quads = renderer->Quads();
      ASSERT_EQ(quads.size(), cleanQuads) << run;
      // The quad whose creation or lock failed arrives as an all-zero record.
      EXPECT_EQ(quads[static_cast<std::size_t>((k - 1) / 2)]->record.valid, 0) << run;
      ExpectNothingLeft(run);
    }
  }
  renderer->Release();
}

INSTANTIATE_TEST_SUITE_P(EveryEffectType, EffectFaultInjection,
                         ::testing::Range(effect_type::kNone, effect_type::kSlideOutRight + 2),
                         [](const ::testing::TestParamInfo<INT32>& type) {
                           return type.param < 0 ? std::string("Minus1") : "Type" + std::to_string(type.param);
                         });

// The figure for the README: how many runs had a fault injected.
class FaultPointSummary : public ::testing::Environment {
 public:
  void TearDown() override {
    if (g_faultPoints != 0) std::printf("fault injection: %ld fault points injected\n", g_faultPoints);
  }
};
const auto* const g_summary = ::testing::AddGlobalTestEnvironment(new FaultPointSummary);

}  // namespace
