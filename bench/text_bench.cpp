// MeasureTitle and PrepareTitle for a full-screen title: a 1920 x 1080 output, the 3840 x 2160
// surface of scale 2.0, 24 lines of 60 characters with outline and shadow. Reported as time per call
// and glyphs per second, with the glyph cache cold (emptied before every call) and warm.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/ref_counted.h"
#include "platform/win32_gdi.h"
#include "refhost/effect_manager.h"
#include "text/title_measure.h"
#include "text/title_surface.h"

namespace {

constexpr int kLines = 24;
constexpr int kCharacters = 60;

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

std::vector<unsigned char> FullScreenTitle() {
  std::vector<unsigned char> bytes(sizeof(TitleTextSpec) + kTitleLineBytes * kLines, 0);
  TitleTextSpec header{};
  header.width = 1920;
  header.height = 1080;
  header.marginX = 40;
  header.marginY = 20;
  header.font.lfHeight = 84;
  header.font.lfWeight = 400;
  const char* face = "DejaVu Sans";
  for (int i = 0; face[i] != '\0'; ++i) header.font.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  header.textColor = 0x00FFFFFF;
  header.outline = 1;
  header.outlineColor = 0x00000000;
  header.shadow = 1;
  header.shadowColor = 0x00404040;
  header.lineCount = kLines;
  std::memcpy(bytes.data(), &header, sizeof(header));
  const std::string text = "Sphinx of black quartz, judge my vow: 0123456789 (credits) ";
  for (int line = 0; line < kLines; ++line) {
    auto* row = reinterpret_cast<WCHAR*>(bytes.data() + sizeof(TitleTextSpec) + kTitleLineBytes * line);
    for (int k = 0; k < kCharacters; ++k) row[k] = static_cast<WCHAR>(text[static_cast<std::size_t>((k + line) % 59)]);
  }
  return bytes;
}

void SetGlyphRate(benchmark::State& state) {
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines * kCharacters,
                                                  benchmark::Counter::kIsRate);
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
  ComPtr<refhost::EffectManager> manager = ComPtr<refhost::EffectManager>::Adopt(refhost::EffectManager::Create());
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

BENCHMARK_CAPTURE(BM_MeasureTitle, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureTitle, cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareTitle, warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareTitle, cold, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
