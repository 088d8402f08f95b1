// The render tool writing the same frames as a PNG sequence and as an .mp4 (through ffmpeg): 4
// seconds of the benchmark's 1920 x 1080 credit roll, the whole command run in-process into a
// temporary folder. The sequence's time over the video's is the cost of compressing PNG frames.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/credit_roll_title.h"
#include "tools/vesparo-render/render_tool.h"

namespace {

// The roll's title file, cut to 4 seconds (100 frames).
std::string ShortRoll() {
  std::string title = vesparo::bench::RollTitleFile();
  const std::string duration = "\"duration\": " + std::to_string(vesparo::bench::kRollSeconds);
  const std::size_t at = title.find(duration);
  if (at != std::string::npos) title.replace(at, duration.size(), "\"duration\": 4");
  return title;
}

void RunTool(benchmark::State& state, const std::string& output) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vesparo-output-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "frames");
  const std::filesystem::path title = folder / "roll.json";
  std::ofstream(title) << ShortRoll();
  const std::vector<std::string> args = {
      "vesparo-render", title.string(), "-o", (folder / output).string(), "-q", "--component", VESPARO_COMPONENT_PATH};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  for (auto _ : state) {
    const int status = vesparo::render::RunRenderTool(static_cast<int>(argv.size()), argv.data());
    if (status != 0) {
      state.SkipWithError(("vesparo-render ended with exit status " + std::to_string(status)).c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}

void BM_RollAsPngSequence(benchmark::State& state) { RunTool(state, "frames/%04d.png"); }
void BM_RollAsMp4(benchmark::State& state) { RunTool(state, "roll.mp4"); }

BENCHMARK(BM_RollAsPngSequence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RollAsMp4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
