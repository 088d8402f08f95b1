// Each job's share of the threads: a batch divides its threads (--threads, or the CPUs it may run
// on) among the jobs it runs at a time and passes each job its share; a render gives its threads
// to the renderer and to ffmpeg's encoder and filters, so that the jobs together do not ask the
// machine for more threads than it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/render_tool_run.h"
#include "tools/vesparo-render/batch_run.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value after option in a recorded command line, empty when it is not there.
std::string ValueAfter(const std::string& command, const std::string& option) {
  std::istringstream words(command);
  for (std::string word; words >> word;)
    if (word == option && words >> word) return word;
  return "";
}

void MakeProgram(const std::filesystem::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// ---- A batch's shares: jobs at a time and threads, the shares its jobs were passed.

struct ShareCase {
  const char* name;
  int parallel;
  int threads;
  std::vector<int> shares;  // of the jobs at a time, in rising order
};

class BatchThreadShares : public ::testing::TestWithParam<ShareCase> {
 protected:
  vesparo::test_support::TempFolder m_folder;
};

TEST_P(BatchThreadShares, AddUpToTheThreadsAndNoMore) {
  const ShareCase& c = GetParam();
  const auto folder = m_folder.Path();
  WriteTextFile(folder / "t.json", R"({"text": {"lines": ["a"]}})");
  std::string jobs;
  for (int i = 0; i < c.parallel; ++i)
    jobs += R"({"title": "t.json", "output": "out)" + std::to_string(i) + ".png\"}\n";
  WriteTextFile(folder / "jobs.jsonl", jobs);
  // A job that records its command line and lasts long enough for all of them to run at once.
  const auto program = folder / "fake-render";
  MakeProgram(program, "echo \"$*\" >> \"$(dirname \"$0\")/calls.txt\"; sleep 0.3");
  vesparo::render::BatchOptions options;
  options.jobsFile = folder / "jobs.jsonl";
  options.program = program;
  options.parallel = c.parallel;
  options.threads = c.threads;
  options.quiet = true;
  ASSERT_FALSE(vesparo::render::RunBatch(options));
  std::vector<int> shares;
  for (const std::string& call : Lines(folder / "calls.txt"))
    shares.push_back(std::stoi(ValueAfter(call, "--threads")));
  std::sort(shares.begin(), shares.end());
  EXPECT_EQ(shares, c.shares);
}

INSTANTIATE_TEST_SUITE_P(Shares, BatchThreadShares,
                         ::testing::Values(ShareCase{"even", 4, 16, {4, 4, 4, 4}},
                                           // 7 threads for 3 jobs: the one left over goes to one of them.
                                           ShareCase{"uneven", 3, 7, {2, 2, 3}},
                                           // Fewer threads than jobs: each job has one (the jobs asked for are run).
                                           ShareCase{"fewer threads", 3, 2, {1, 1, 1}},
                                           ShareCase{"one job", 1, 6, {6}}),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// ---- A render's threads, as ffmpeg is given them, and as the renderer starts them.

struct RenderCase {
  const char* name;
  std::vector<std::string> args;  // after the title and the output
  const char* output;
  std::string threads;        // ffmpeg's -threads, empty for none
  std::string filterThreads;  // ffmpeg's -filter_threads, empty for none
  std::string x265;           // a part of -x265-params, empty for none
};

class RenderThreads : public ::testing::TestWithParam<RenderCase> {
 protected:
  vesparo::test_support::TempFolder m_folder;
};

TEST_P(RenderThreads, GoToFfmpeg) {
  const RenderCase& c = GetParam();
  const auto folder = m_folder.Path();
  const auto title = WriteTextFile(folder / "t.json", R"({"text": {"lines": ["a"]}, "effect": {"name": "fade",
      "duration": 1}, "frame": {"size": [64, 36], "rate": 10}})");
  const auto ffmpeg = folder / "fake-ffmpeg";
  // Records its arguments and writes its input into the last one's file.
  MakeProgram(ffmpeg,
              "echo \"$*\" > \"$(dirname \"$0\")/ffmpeg-args.txt\"; for a; do out=$a; done; cat > \"${out#file:}\"");
  std::vector<std::string> args = {title.string(),  "-o", (folder / c.output).string(), "--ffmpeg",
                                   ffmpeg.string(), "-q"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const auto run = RunRenderTool(args);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> recorded = Lines(folder / "ffmpeg-args.txt");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(ValueAfter(recorded[0], "-threads"), c.threads) << recorded[0];
  EXPECT_EQ(ValueAfter(recorded[0], "-filter_threads"), c.filterThreads) << recorded[0];
  if (!c.x265.empty()) {
    EXPECT_NE(ValueAfter(recorded[0], "-x265-params").find(c.x265), std::string::npos) << recorded[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, RenderThreads,
    ::testing::Values(RenderCase{"h264", {"--threads", "3"}, "v.mp4", "3", "3", ""},
                      RenderCase{"h265_pool", {"--threads", "3", "--codec", "h265"}, "v.mkv", "", "3", "pools=3"},
                      RenderCase{"vp9", {"--threads", "2"}, "v.webm", "2", "2", ""},
                      RenderCase{"prores", {"--threads", "5"}, "v.mov", "5", "5", ""},
                      // A part of a cut video keeps its 4 frame threads, on any machine.
                      RenderCase{"cut_h264", {"--threads", "3", "--segment", "0/1"}, "v.mp4", "4", "3", ""},
                      // Not given: ffmpeg's own choice, as before.
                      RenderCase{"not_given", {}, "v.mp4", "", "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The renderer's threads: the test process's own threads counted by ffmpeg when it starts, after
// the title was prepared, for two counts given.
TEST(RendererThreads, StartAsManyWorkers) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer starts threads of its own while the process's threads are counted";
#endif
  vesparo::test_support::TempFolder scratch;
  const auto folder = scratch.Path();
  const auto title = WriteTextFile(folder / "t.json", R"({"text": {"lines": ["a"]}, "effect": {"name": "fade",
      "duration": 1}, "frame": {"size": [64, 36], "rate": 10}})");
  const auto ffmpeg = folder / "fake-ffmpeg";
  MakeProgram(ffmpeg,
              "ls /proc/$PPID/task | wc -l > \"$(dirname \"$0\")/threads.txt\"; for a; do out=$a; done; "
              "cat > \"${out#file:}\"");
  const auto threadsSeen = [&](int threads) {
    const auto run = RunRenderTool({title.string(), "-o", (folder / "v.mp4").string(), "--ffmpeg", ffmpeg.string(),
                                    "--threads", std::to_string(threads), "-q"});
    EXPECT_EQ(run.status, 0) << run.errors;
    return std::stoi(Lines(folder / "threads.txt").at(0));
  };
  EXPECT_EQ(threadsSeen(6) - threadsSeen(2), 4);
}

}  // namespace
