// Interrupts leave nothing: vesparo-render as a program of its own, stopped by SIGINT (sent to its
// process group, as a terminal's Ctrl-C is), SIGHUP or SIGTERM in the middle of every kind of
// output, reports "interrupted", exits with 130 within a second and leaves no file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/render_tool_run.h"

namespace {

using vesparo::test_support::RunProgram;
using vesparo::test_support::WriteTextFile;

// Everything in the folder, as paths relative to it. The tool adds and removes files while the test
// waits for its run to begin: a folder that goes while it is read ends the listing early rather than
// throwing.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    names.push_back(entry->path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the process has a handler of its own for the signal: its bit in SigCgt of /proc/PID/status.
bool CatchesSignal(int pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
  return false;
}

// The fields of /proc/PID/stat after the program's name in parentheses: the state first.
std::istringstream StatFields(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return std::istringstream(end == std::string::npos ? std::string() : text.substr(end + 1));
}

// Whether the process has ended (not yet waited for, it is a zombie).
bool Ended(int pid) {
  std::string state;
  StatFields(pid) >> state;
  return state.empty() || state == "Z" || state == "X";
}

// The processor time the process has used so far, all its threads, in clock ticks (utime and
// stime, the 14th and 15th fields).
long long CpuTicks(int pid) {
  std::istringstream fields = StatFields(pid);
  std::string skipped;
  for (int field = 3; field <= 13; ++field) fields >> skipped;
  long long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

// Polls until the condition holds; false when it still does not after the given seconds. Only a
// bound for a run that hangs: how long a busy machine takes to get there is no fault.
template <class Condition>
bool WaitFor(Condition condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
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
  if (video && !vesparo::test_support::HaveFfmpeg())
    return vesparo::test_support::SkipOrFailForMissingTool("ffmpeg", "ffmpeg");
  vesparo::test_support::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "frames");
  // Far more frames than are done before the signal, even when a loaded machine lets the tool run
  // on while this test waits to send it: 5,000 (500 were all written first on such a machine);
  // over a clip, whose encoder sets the pace, its 750 frames with a title of 500.
  const std::string titleSeconds = c.over ? "20" : "200";
  const auto title = WriteTextFile(folder.Path() / "title.json", R"({"text": {"lines": ["Long", "roll"], "size": 30},
      "effect": {"name": "roll-up", "duration": )" + titleSeconds + R"(}, "frame": {"size": [640, 360], "rate": 25}})");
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
  // Until the run has begun: the tool has its signal handlers (a signal before them would end it
  // unhandled, which is not what is tested), and a file or folder has appeared beside the output
  // (the check that it can be created, a temporary file, the staging folder) except for an
  // animated WebP, which is put together in memory. Then a fifth of a second into the run, and at
  // least a twentieth of a second of its own processor time, however slowly a loaded machine gives
  // it that (the encoders, not the tool, use most of the time of a video).
  const int pid = tool.Pid();
  ASSERT_TRUE(WaitFor([&] { return Ended(pid) || CatchesSignal(pid, c.signal); }, 120))
      << "no handler for signal " << c.signal;
  if (std::string(c.output).find(".webp") == std::string::npos) {
    EXPECT_TRUE(WaitFor([&] { return Ended(pid) || Names(folder.Path()).size() > before.size(); }, 120))
        << "no output begun";
  }
  const long long begunTicks = CpuTicks(pid);
  const auto begun = std::chrono::steady_clock::now();
  const long long ticksPerSecond = sysconf(_SC_CLK_TCK);
  EXPECT_TRUE(WaitFor(
      [&] {
        return Ended(pid) || (std::chrono::steady_clock::now() - begun >= std::chrono::milliseconds(200) &&
                              CpuTicks(pid) - begunTicks >= ticksPerSecond / 20);
      },
      120))
      << "the run made no progress";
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
