// The render tool's pipeline for a 10-second 1920 x 1080 credit roll at 25 frames per second, its
// frames discarded: the component loaded from Vesparo.DLL, the title prepared into the reference
// layer, then every frame drawn by the component into the software renderer. Reported as frames per
// second of the whole roll (the title prepared once, outside the timing).
//
// With --write-ass FILE it writes the same roll as an ASS script for FFmpeg and exits; with
// --write-title FILE, as a title file for vesparo-render.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/credit_roll_title.h"
#include "tools/title/component_host.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_session.h"

namespace {

void BM_CreditRoll1080p(benchmark::State& state) {
  vesparo::render::ComponentHost host;
  if (const vesparo::render::Status failure = host.Load(VESPARO_COMPONENT_PATH)) {
    state.SkipWithError(failure->message.c_str());
    return;
  }
  const vesparo::render::Result<vesparo::render::TitleTrack> title =
      vesparo::render::ParseTitleFile(vesparo::bench::RollTitleFile(), "credit-roll.json");
  if (!title) {
    state.SkipWithError(title.Error().message.c_str());
    return;
  }
  vesparo::render::TitleSession session(title->titles.front().document, title->frame, host.Vesparo());
  if (const vesparo::render::Status failure = session.Prepare()) {
    state.SkipWithError(failure->message.c_str());
    return;
  }
  const int frames = session.FrameCount();
  for (auto _ : state) {
    for (int frame = 0; frame < frames; ++frame) {
      const vesparo::render::DrawnFrame pixels = session.RenderFrame(frame);
      if (!pixels) {
        state.SkipWithError(pixels.Error().message.c_str());
        return;
      }
      benchmark::DoNotOptimize((*pixels)->data());
    }
  }
  state.counters["frames"] = frames;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * frames, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CreditRoll1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], "--write-ass") == 0 || std::strcmp(argv[1], "--write-title") == 0)) {
    std::ofstream out(argv[2], std::ios::binary);
    out << (std::strcmp(argv[1], "--write-ass") == 0 ? vesparo::bench::RollAssScript()
                                                     : vesparo::bench::RollTitleFile());
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
