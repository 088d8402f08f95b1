// Threads: reference counting from many threads on one object, the only calls the component allows
// to overlap on one object; and one object per thread preparing titles and drawing frames at once,
// which shares only the module's own state (live-object count, the text code's font access).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/com_ptr.h"
#include "host/effect_codes.h"
#include "host/vesparo.h"
#include "tests/doubles/recording_layer.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/support/module_folder.h"
#include "tests/support/title_spec.h"

namespace {

using vesparo::test_support::BinDirectory;
using vesparo::test_support::LoadedLibrary;

TEST(Threads, AddRefAndReleaseFromSixteenThreadsOnOneObject) {
  LoadedLibrary component(BinDirectory() / "Vesparo.DLL");
  ASSERT_TRUE(component.Loaded());
  auto create = component.Proc<DllCreateInstanceFn>("DllCreateInstance");
  ASSERT_NE(create, nullptr);
  IVesparo* vesparo = nullptr;
  ASSERT_EQ(create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(&vesparo)), S_OK);

  constexpr int kThreads = 16;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([vesparo] {
      for (int i = 0; i < kRounds; ++i) {
        // Every Release that leaves the object alive reports at least 1.
        vesparo->AddRef();
        if (vesparo->Release() < 1u) std::abort();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(vesparo->AddRef(), 2u);
  EXPECT_EQ(vesparo->Release(), 1u);
  EXPECT_EQ(vesparo->Release(), 0u);
}

// Each thread owns its component object (with its own manager and software device), layer and
// renderer, and runs PrepareTitle then frames of several effect types, plain and glyph effects.
TEST(Threads, OneComponentObjectPerThreadDrawingFrames) {
  LoadedLibrary component(BinDirectory() / "Vesparo.DLL");
  ASSERT_TRUE(component.Loaded());
  auto create = component.Proc<DllCreateInstanceFn>("DllCreateInstance");
  ASSERT_NE(create, nullptr);

  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  constexpr INT32 kTypes[] = {effect_type::kFadeInFadeOut, effect_type::kInvidualText, effect_type::kSpinIn,
                              effect_type::kZoomIn,        effect_type::kRollUp,       effect_type::kSlideInLeft};
  constexpr INT64 kTimes[] = {0, 30, 60, 99};
  std::atomic<int> failures{0};
  std::atomic<int> framesDrawn{0};
  std::atomic<int> waiting{kThreads};  // all threads start drawing together
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ComPtr<IVesparo> vesparo;
      if (FAILED(create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put())))) ++failures;
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      if (!vesparo) return;
      vesparo->SetFrameSize(640 + 16 * t, 360);
      const std::u16string number(1, static_cast<char16_t>(u'0' + t));
      vesparo::test_support::TitleSpec spec({u"Thread " + number, u"draws its own frames"});
      spec.Header().outline = static_cast<UINT32>(t % 2);
      spec.Header().shadow = 1;
      auto* layer = new vesparo::test_doubles::RecordingLayer();
      auto* renderer = new vesparo::test_doubles::RecordingRenderer();
      renderer->titleWidth = 640;
      renderer->titleHeight = 180;
      EffectParams params{};
      params.startRect = {40, 40, 360, 130};
      params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
      params.plateAlpha = 180;
      for (int round = 0; round < kRounds; ++round) {
        if (vesparo->PrepareTitle(spec.Get(), layer) != S_OK) ++failures;
        for (INT32 type : kTypes) {
          params.effectType = type;
          for (INT64 time : kTimes) {
            renderer->Clear();
            if (vesparo->DrawEffect(time, 100, &params, renderer) != S_OK || renderer->Quads().empty()) ++failures;
            ++framesDrawn;
          }
        }
      }
      // The surfaces come from the manager DLL, which the last component object unloads: the
      // layer lets them go first.
      layer->Release();
      renderer->Release();
      vesparo.Reset();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(framesDrawn.load(), kThreads * kRounds * 6 * 4);
}

}  // namespace
