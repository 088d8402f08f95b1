// MeasureTitle and PrepareTitle for a full-screen title: a 1920 x 1080 output, the 3840 x 2160
// surface of scale 2.0, 24 lines of 60 characters with outline and shadow. Reported as time per call
// and glyphs per second, with the glyph cache cold (emptied before every call), warm with the same
// text, and warm with a changed text of the same glyphs on every call; and the surface's own part,
// created and cleared.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/ref_counted.h"
#include "host/title_text_codes.h"
#include "platform/win32_gdi.h"
#include "refhost/effect_manager.h"
#include "text/title_measure.h"
#include "text/title_rasterizer.h"
#include "text/title_surface.h"
#include "bench/full_screen_title.h"

namespace {

using vesparo::bench::kTitleCharacters;
using vesparo::bench::kTitleLines;

// A host layer that keeps the surface it is given until it goes.
class HoldingLayer final : public RefCounted<ITitleLayer> {
 public:
  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32, INT32, float, DWORD) override {
    m_surface = ComPtr<IDirect3DSurface9>::Share(surface);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32, INT32) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32*) override { return S_OK; }

 private:
  ~HoldingLayer() override = default;
  ComPtr<IDirect3DSurface9> m_surface;
};

std::vector<unsigned char> FullScreenTitle(std::uint32_t variant = 0) {
  std::vector<unsigned char> bytes(sizeof(TitleTextSpec) + kTitleLineBytes * kTitleLines, 0);
  TitleTextSpec header{};
  header.width = 1920;
  header.height = 1080;
  header.marginX = vesparo::bench::kTitleMarginX;
  header.marginY = vesparo::bench::kTitleMarginY;
  header.font.lfHeight = vesparo::bench::kTitleFontHeight;
  header.font.lfWeight = font_weight::kNormal;
  const char* face = vesparo::bench::kTitleFace;
  for (int i = 0; face[i] != '\0'; ++i) header.font.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  header.textColor = 0x00FFFFFF;
  header.outline = 1;
  header.outlineColor = 0x00000000;
  header.shadow = 1;
  header.shadowColor = 0x00404040;
  header.lineCount = kTitleLines;
  std::memcpy(bytes.data(), &header, sizeof(header));
  const std::vector<std::string> lines = vesparo::bench::TitleLines(variant);
  for (int line = 0; line < kTitleLines; ++line) {
    auto* row = reinterpret_cast<WCHAR*>(bytes.data() + sizeof(TitleTextSpec) + kTitleLineBytes * line);
    const std::string& text = lines[static_cast<std::size_t>(line)];
    for (int k = 0; k < kTitleCharacters; ++k) row[k] = static_cast<WCHAR>(text[static_cast<std::size_t>(k)]);
  }
  return bytes;
}

void SetGlyphRate(benchmark::State& state) {
  state.counters["glyphs/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kTitleLines * kTitleCharacters, benchmark::Counter::kIsRate);
}

void FlushIfCold(benchmark::State& state, bool cold) {
#ifndef _WIN32
  if (cold) {
    state.PauseTiming();
    vesparo::platform::FlushGlyphCache();
    state.ResumeTiming();
  }
#else
  (void)state;
  (void)cold;
#endif
}

void BM_MeasureTitle(benchmark::State& state, bool cold) {
  const std::vector<unsigned char> title = FullScreenTitle();
  const auto* spec = reinterpret_cast<const TitleTextSpec*>(title.data());
  INT32 width = 0, height = 0;
  MeasureTitle(spec, &width, &height);
  for (auto _ : state) {
    FlushIfCold(state, cold);
    benchmark::DoNotOptimize(MeasureTitle(spec, &width, &height));
  }
  SetGlyphRate(state);
}

void BM_PrepareTitle(benchmark::State& state, bool cold) {
  const std::vector<unsigned char> title = FullScreenTitle();
  const auto* spec = reinterpret_cast<const TitleTextSpec*>(title.data());
  ComPtr<vesparo::refhost::EffectManager> manager =
      ComPtr<vesparo::refhost::EffectManager>::Adopt(vesparo::refhost::EffectManager::Create());
  GlyphBoxList boxes;
  float scale = 0.0f;
  TitleSurfaceTarget target{manager.Get(), 1920, 1080, boxes, scale};
  for (auto _ : state) {
    FlushIfCold(state, cold);
    ComPtr<HoldingLayer> layer = ComPtr<HoldingLayer>::Adopt(new HoldingLayer());
    if (PrepareTitle(target, spec, layer.Get()) != S_OK || scale != 2.0f) {
      state.SkipWithError("PrepareTitle did not render at scale 2.0");
      break;
    }
  }
  state.counters["boxes"] = static_cast<double>(boxes.size());
  SetGlyphRate(state);
}

// Warm caches, a text never drawn before on every call (1,000 titles made beforehand).
void BM_PrepareTitleChanged(benchmark::State& state) {
  std::vector<std::vector<unsigned char>> titles;
  for (std::uint32_t variant = 1; variant <= 1000; ++variant) titles.push_back(FullScreenTitle(variant));
  ComPtr<vesparo::refhost::EffectManager> manager =
      ComPtr<vesparo::refhost::EffectManager>::Adopt(vesparo::refhost::EffectManager::Create());
  GlyphBoxList boxes;
  float scale = 0.0f;
  TitleSurfaceTarget target{manager.Get(), 1920, 1080, boxes, scale};
  {
    ComPtr<HoldingLayer> layer = ComPtr<HoldingLayer>::Adopt(new HoldingLayer());
    PrepareTitle(target, reinterpret_cast<const TitleTextSpec*>(FullScreenTitle(0).data()), layer.Get());
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const auto* spec = reinterpret_cast<const TitleTextSpec*>(titles[next].data());
    next = (next + 1) % titles.size();
    ComPtr<HoldingLayer> layer = ComPtr<HoldingLayer>::Adopt(new HoldingLayer());
    if (PrepareTitle(target, spec, layer.Get()) != S_OK || scale != 2.0f) {
      state.SkipWithError("PrepareTitle did not render at scale 2.0");
      break;
    }
  }
  SetGlyphRate(state);
}

// The device's share of PrepareTitle: creating and releasing the 3840 x 2160 title surface.
// Calls use(surface) for a new 3840 x 2160 title surface of the reference device on every iteration.
template <class Use>
void ForEachNewTitleSurface(benchmark::State& state, Use use) {
  ComPtr<vesparo::refhost::EffectManager> manager =
      ComPtr<vesparo::refhost::EffectManager>::Adopt(vesparo::refhost::EffectManager::Create());
  ComPtr<IDirect3DDevice9> device;
  manager->GetDevice(device.Put());
  for (auto _ : state) {
    ComPtr<IDirect3DSurface9> surface;
    if (!device || device->CreateOffscreenPlainSurface(3840, 2160, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, surface.Put(),
                                                       nullptr) != S_OK) {
      state.SkipWithError("no title surface");
      break;
    }
    use(surface.Get());
  }
}

void BM_CreateTitleSurface(benchmark::State& state) {
  ForEachNewTitleSurface(state, [](IDirect3DSurface9*) {});
}

// Creating the title surface and the rasteriser's clear of it, as PrepareTitle meets them: a new
// surface's first touch included (the system zeroing its pages).
void BM_CreateAndClearTitleSurface(benchmark::State& state) {
  ForEachNewTitleSurface(state, [](IDirect3DSurface9* surface) {
    const LockedTitleSurface locked = LockTitleSurface(surface, 2160);
    benchmark::DoNotOptimize(locked.bits);
    if (locked.locked) surface->UnlockRect();
  });
}

BENCHMARK(BM_CreateTitleSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAndClearTitleSurface)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureTitle, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureTitle, cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareTitle, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareTitle, cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareTitleChanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
