// Interrupts leave nothing: vesparo-render as a program of its own, stopped by SIGINT (sent to its
// process group, as a terminal's Ctrl-C is), SIGHUP or SIGTERM in the middle of every kind of
// output, reports "interrupted", exits with 130 within a second and leaves no file behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/support/render_tool_run.h"

namespace {

using vesparo::test_support::RunProgram;
using vesparo::test_support::WriteTextFile;

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// A second; under the sanitizers their own work at exit (the leak check) comes on top.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kMostSecondsToExit = 3.0;
#else
constexpr double kMostSecondsToExit = 1.0;
#endif

struct InterruptCase {
  const char* name;
  const char* output;  // relative to the test's folder
  bool over;           // over a clip
  int signal;
  bool wholeGroup;  // sent to the process group, as a terminal sends Ctrl-C
};

class RenderToolInterrupts : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(RenderToolInterrupts, ReportAndLeaveNothing) {
  const InterruptCase& c = GetParam();
  const bool video = std::string(c.output).find(".webp") == std::string::npos &&
                     std::string(c.output).find(".png") == std::string::npos;
  if (video && !vesparo::test_support::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  vesparo::test_support::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "frames");
  // 500 frames: far more than are done before the signal.
  const auto title = WriteTextFile(folder.Path() / "title.json", R"({"text": {"lines": ["Long", "roll"], "size": 30},
      "effect": {"name": "roll-up", "duration": 20}, "frame": {"size": [640, 360], "rate": 25}})");
  std::vector<std::string> args = {(vesparo::test_support::BinDirectory() / "vesparo-render").string(), title.string(),
                                   "-o", (folder.Path() / c.output).string(), "-q"};
  if (c.over) {
    const auto clip = folder.Path() / "clip.mkv";
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                          "testsrc2=size=640x360:rate=25:duration=30", "-c:v", "libx264", "-preset", "ultrafast",
                          "file:" + clip.string()}),
              0);
    args.insert(args.end(), {"--over", clip.string()});
  }
  const std::vector<std::string> before = Names(folder.Path());

  vesparo::render::ChildProcess tool;
  vesparo::render::ChildStreams streams;
  streams.feedInput = false;
  streams.captureErrors = true;
  std::string error;
  ASSERT_TRUE(tool.Start(args, streams, &error)) << error;
  // Until the run has begun: a file or folder appears beside the output (the check that it can be
  // created, a temporary file, the staging folder), or for a second for an animated WebP, which is
  // put together in memory.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (Names(folder.Path()).size() == before.size() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto sent = std::chrono::steady_clock::now();
  kill(c.wholeGroup ? -tool.Pid() : tool.Pid(), c.signal);
  const int status = tool.Finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();

  EXPECT_EQ(status, vesparo::render::kExitInterrupted) << tool.ErrorText();
  EXPECT_EQ(tool.ErrorText(), "vesparo-render: interrupted");
  EXPECT_LT(seconds, kMostSecondsToExit);
  RecordProperty("seconds_to_exit", std::to_string(seconds));
  EXPECT_EQ(Names(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, RenderToolInterrupts,
                         ::testing::Values(InterruptCase{"FrameSeriesByCtrlC", "frames/%04d.png", false, SIGINT, true},
                                           InterruptCase{"FrameSeriesByHangUp", "frames/%04d.png", false, SIGHUP,
                                                         false},
                                           InterruptCase{"WebpByTerm", "out.webp", false, SIGTERM, false},
                                           InterruptCase{"Mp4ByCtrlC", "out.mp4", false, SIGINT, true},
                                           InterruptCase{"Mp4ByHangUp", "out.mp4", false, SIGHUP, false},
                                           InterruptCase{"OverClipWebmByCtrlC", "out.webm", true, SIGINT, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
