// A batch of renders: about 40 small jobs from one data file with one broken job, resumed after a
// run and after an interruption, re-rendered where an input changed, and sharded so that the shards
// cover the batch exactly once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/render_tool_run.h"
#include "tools/vesparo-render/batch_run.h"

namespace {

using vesparo::test_support::RunRenderTool;
using vesparo::test_support::WriteTextFile;

constexpr int kJobs = 40;
constexpr int kBrokenJob = 8;  // its data row lacks the title's field "role"

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The report's lines by job number.
std::map<int, nlohmann::json> ReportOf(const std::filesystem::path& path) {
  std::map<int, nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json value = nlohmann::json::parse(line);
    EXPECT_TRUE(lines.emplace(value["job"].get<int>(), value).second) << "job twice: " << line;
  }
  return lines;
}

std::map<std::string, int> StatusCounts(const std::map<int, nlohmann::json>& report) {
  std::map<std::string, int> counts;
  for (const auto& [job, line] : report) ++counts[line["status"].get<std::string>()];
  return counts;
}

// A folder with a title of two fields, a data file of kJobs rows (the broken one without a role)
// and a jobs file that renders each row into out/<id>.png, all paths relative to the jobs file.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(Folder() / "out");
    WriteTextFile(Folder() / "title.json",
                  R"({"text": {"lines": ["{name}", "{role}"], "size": 16}, "frame": {"size": [160, 90], "rate": 10},
                      "effect": {"name": "fade", "duration": 0.5}})");
    std::string rows;
    for (int i = 1; i <= kJobs; ++i) {
      nlohmann::json row = {{"name", "Name " + std::to_string(i)}};
      if (i != kBrokenJob) row["role"] = "Role {" + std::to_string(i) + "}";  // braces in a value stay as they are
      rows += row.dump() + "\n";
    }
    WriteTextFile(Folder() / "rows.jsonl", rows);
    WriteJobs("title.json");
  }

  // The jobs file; every job a contact sheet of two frames of its row.
  void WriteJobs(const std::string& title) {
    std::string jobs;
    for (int i = 1; i <= kJobs; ++i)
      jobs += nlohmann::json{{"id", "job" + std::to_string(i)}, {"title", title}, {"data", "rows.jsonl"}, {"row", i},
                             {"output", "out/{id}-{name}.png"}, {"sheet", "2x1"}}
                  .dump() +
              "\n";
    WriteTextFile(Jobs(), jobs);
  }

  const std::filesystem::path& Folder() const { return m_folder.Path(); }
  std::filesystem::path Jobs() const { return Folder() / "jobs.jsonl"; }
  std::filesystem::path Report() const { return Folder() / "jobs.report.jsonl"; }
  std::filesystem::path Output(int job) const {
    return Folder() / "out" / ("job" + std::to_string(job) + "-Name " + std::to_string(job) + ".png");
  }

 private:
  vesparo::test_support::TempFolder m_folder;
};

TEST_F(Batch, RendersEveryJobAndFailsTheBrokenOneAlone) {
  const auto run = RunRenderTool({"--batch", Jobs().string(), "--jobs", "4"});
  EXPECT_EQ(run.status, vesparo::render::kExitFailure) << run.errors;
  EXPECT_NE(run.errors.find("1 job failed:\n  job 8 (job8): "), std::string::npos) << run.errors;
  const auto report = ReportOf(Report());
  ASSERT_EQ(report.size(), static_cast<std::size_t>(kJobs));
  EXPECT_EQ(StatusCounts(report), (std::map<std::string, int>{{"done", kJobs - 1}, {"failed", 1}}));
  EXPECT_EQ(report.at(kBrokenJob)["status"], "failed");
  EXPECT_NE(report.at(kBrokenJob)["error"].get<std::string>().find("row 8 has no field \"role\""), std::string::npos)
      << report.at(kBrokenJob);
  EXPECT_FALSE(std::filesystem::exists(Output(kBrokenJob)));
  for (int job = 1; job <= kJobs; ++job) {
    if (job == kBrokenJob) continue;
    EXPECT_EQ(report.at(job)["status"], "done") << report.at(job);
    EXPECT_EQ(report.at(job)["output"], Output(job).string());
    EXPECT_EQ(report.at(job)["frames"], 2);
    EXPECT_TRUE(std::filesystem::exists(Output(job))) << job;
  }
  // Each output is what the command would write for its row by itself.
  const auto alone = Folder() / "alone.png";
  ASSERT_EQ(RunRenderTool({(Folder() / "title.json").string(), "--data", (Folder() / "rows.jsonl").string(), "--row",
                           "5", "--sheet", "2x1", "-o", alone.string(), "-q"})
                .status,
            0);
  EXPECT_EQ(FileBytes(Output(5)), FileBytes(alone));
}

TEST_F(Batch, ResumesSkippingWhatIsDoneAndRendersAgainWhatChanged) {
  ASSERT_EQ(RunRenderTool({"--batch", Jobs().string(), "-q"}).status, vesparo::render::kExitFailure);
  // Run again: every written job is skipped, the broken one fails again.
  const auto again = RunRenderTool({"--batch", Jobs().string()});
  EXPECT_EQ(again.status, vesparo::render::kExitFailure);
  EXPECT_NE(again.errors.find("0 written, 39 skipped, 1 failed"), std::string::npos) << again.errors;
  EXPECT_EQ(StatusCounts(ReportOf(Report())), (std::map<std::string, int>{{"skipped", kJobs - 1}, {"failed", 1}}));

  // A changed row changes the data file, which every job reads: all render again.
  std::string rows = FileBytes(Folder() / "rows.jsonl");
  const std::string broken = "{\"name\":\"Name 8\"}";
  ASSERT_NE(rows.find(broken), std::string::npos);
  rows.replace(rows.find(broken), broken.size(), "{\"name\":\"Name 8\",\"role\":\"Fixed\"}");
  WriteTextFile(Folder() / "rows.jsonl", rows);
  ASSERT_EQ(RunRenderTool({"--batch", Jobs().string(), "-q"}).status, 0);
  EXPECT_EQ(StatusCounts(ReportOf(Report())), (std::map<std::string, int>{{"done", kJobs}}));

  // A changed output option re-renders only that job; a removed output is written again.
  std::string jobs = FileBytes(Jobs());
  const std::size_t third = jobs.find("\"row\":3");
  ASSERT_NE(third, std::string::npos);
  jobs.replace(jobs.find("\"2x1\"", third), 5, "\"1x2\"");
  WriteTextFile(Jobs(), jobs);
  std::filesystem::remove(Output(11));
  ASSERT_EQ(RunRenderTool({"--batch", Jobs().string(), "-q"}).status, 0);
  const auto report = ReportOf(Report());
  EXPECT_EQ(StatusCounts(report), (std::map<std::string, int>{{"done", 2}, {"skipped", kJobs - 2}}));
  EXPECT_EQ(report.at(3)["status"], "done");
  EXPECT_EQ(report.at(11)["status"], "done");
}

// Everything in the folder, relative to it.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Batch, AnInterruptedBatchLeavesNoPartOfAJobAndResumes) {
  // One job at a time, each a larger sheet, so that the signal comes in the middle of the batch.
  std::string jobs = FileBytes(Jobs());
  for (std::size_t at = jobs.find("\"2x1\""); at != std::string::npos; at = jobs.find("\"2x1\"", at))
    jobs.replace(at, 5, "\"6x6\"");
  WriteTextFile(Jobs(), jobs);
  vesparo::render::ChildProcess batch;
  vesparo::render::ChildStreams streams;
  streams.feedInput = false;
  streams.captureErrors = true;
  std::string error;
  ASSERT_TRUE(batch.Start(
      {(vesparo::test_support::BinDirectory() / "vesparo-render").string(), "--batch", Jobs().string(), "--jobs", "1"},
      streams, &error))
      << error;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Names(Folder() / "out").size() < 6 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(batch.Pid(), SIGINT);
  EXPECT_EQ(batch.Finish(), vesparo::render::kExitInterrupted) << batch.ErrorText();

  // Every output there is whole, with its sidecar; nothing else is left.
  const std::vector<std::string> left = Names(Folder() / "out");
  int written = 0;
  for (const std::string& name : left) {
    if (name.ends_with(".png")) {
      ++written;
      EXPECT_NE(std::find(left.begin(), left.end(), name + ".job.json"), left.end()) << name;
    } else {
      EXPECT_TRUE(name.ends_with(".png.job.json")) << name;
    }
  }
  ASSERT_GE(written, 3);
  ASSERT_LT(written, kJobs - 1) << "the batch ended before it was interrupted";
  const auto interrupted = ReportOf(Report());
  EXPECT_EQ(StatusCounts(interrupted)["done"], written);

  const auto resumed = RunRenderTool({"--batch", Jobs().string(), "-q"});
  EXPECT_EQ(resumed.status, vesparo::render::kExitFailure) << resumed.errors;
  const auto counts = StatusCounts(ReportOf(Report()));
  EXPECT_EQ(counts.at("skipped"), written);
  EXPECT_EQ(counts.at("done"), kJobs - 1 - written);
}

TEST_F(Batch, ShardsCoverTheBatchOnceAndTheirReportsMerge) {
  constexpr int kShards = 4;
  std::vector<std::string> reports;
  std::map<int, int> covered;
  for (int shard = 0; shard < kShards; ++shard) {
    const auto run = RunRenderTool(
        {"--batch", Jobs().string(), "--shard", std::to_string(shard) + "/" + std::to_string(kShards), "-q"});
    // Job 8 is in shard 3 (its position from 0 is 7): only that shard fails.
    EXPECT_EQ(run.status, shard == (kBrokenJob - 1) % kShards ? vesparo::render::kExitFailure : 0) << run.errors;
    const auto report = Folder() / ("jobs.report-" + std::to_string(shard) + "-of-4.jsonl");
    for (const auto& [job, line] : ReportOf(report)) {
      ++covered[job];
      EXPECT_EQ((job - 1) % kShards, shard) << line;
    }
    reports.push_back(report.string());
  }
  ASSERT_EQ(covered.size(), static_cast<std::size_t>(kJobs));
  for (const auto& [job, times] : covered) EXPECT_EQ(times, 1) << "job " << job;

  const auto merged = Folder() / "merged.jsonl";
  std::vector<std::string> merge = {"--batch", Jobs().string(), "--report", merged.string(), "--merge-reports"};
  merge.insert(merge.end(), reports.begin(), reports.end());
  ASSERT_EQ(RunRenderTool(merge).status, 0);
  const auto all = ReportOf(merged);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kJobs));
  EXPECT_EQ(all.begin()->first, 1);
  EXPECT_EQ(all.rbegin()->first, kJobs);

  // A shard left out, or one merged twice, is refused.
  struct Case {
    std::vector<std::string> reports;
    const char* message;
  };
  for (const Case& c : {Case{{reports[0], reports[1], reports[3]}, "job 3 is in no report"},
                        Case{{reports[0], reports[1], reports[2], reports[3], reports[1]}, "is in two reports"}}) {
    std::vector<std::string> args = {"--batch", Jobs().string(), "--report", merged.string(), "--merge-reports"};
    args.insert(args.end(), c.reports.begin(), c.reports.end());
    const auto run = RunRenderTool(args);
    EXPECT_EQ(run.status, vesparo::render::kExitBadInput);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

TEST(BatchShard, ParsesKOfN) {
  struct Case {
    const char* text;
    int shard, shards;  // -1: refused
  };
  for (const Case& c : {Case{"0/4", 0, 4}, Case{"3/4", 3, 4}, Case{"0/1", 0, 1}, Case{"4/4", -1, 0}, Case{"1/0", -1, 0},
                        Case{"-1/4", -1, 0}, Case{"1", -1, 0}, Case{"/4", -1, 0}, Case{"1/", -1, 0}, Case{"a/b", -1, 0},
                        Case{"1/99999999999", -1, 0}}) {
    int shard = -1, shards = -1;
    const vesparo::render::Status failed = vesparo::render::ParseShard(c.text, &shard, &shards);
    if (c.shard < 0) {
      EXPECT_TRUE(failed) << c.text;
    } else {
      ASSERT_FALSE(failed) << c.text << ": " << failed->message;
      EXPECT_EQ(shard, c.shard) << c.text;
      EXPECT_EQ(shards, c.shards) << c.text;
    }
  }
}

// A job's subtitle-charset is --subtitle-charset: an ISO-8859-5 file named so is read without a
// warning, so that a strict job renders it; the same job without it is refused for the detected
// charset's warning.
TEST(BatchSubtitles, TakeTheCharsetAJobNames) {
  vesparo::test_support::TempFolder folder;
  // "Привет" in ISO-8859-5.
  WriteTextFile(folder.Path() / "cyr.srt", "1\n00:00:00,000 --> 00:00:01,000\n\xBF\xE0\xD8\xD2\xD5\xE2\n");
  WriteTextFile(folder.Path() / "style.json", R"({"text": {"size": 12}, "frame": {"size": [64, 36], "rate": 10}})");
  const std::string job = R"({"subtitles": "cyr.srt", "style": "style.json", "strict": true, )";
  const auto jobs = WriteTextFile(folder.Path() / "jobs.jsonl",
                                  job + R"("subtitle-charset": "ISO-8859-5", "output": "named.png"})" + "\n" + job +
                                      R"("output": "detected.png"})" + "\n");
  const auto run = RunRenderTool({"--batch", jobs.string(), "-q"});
  EXPECT_EQ(run.status, vesparo::render::kExitFailure) << run.errors;
  const auto report = ReportOf(folder.Path() / "jobs.report.jsonl");
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report.at(1)["status"], "done") << report.at(1);
  EXPECT_EQ(report.at(2)["status"], "failed") << report.at(2);
  EXPECT_EQ(report.at(2)["error"], "--strict: 1 warning, nothing written") << report.at(2);
  ASSERT_EQ(report.at(2)["warnings"].size(), 1u) << report.at(2);
  EXPECT_NE(report.at(2)["warnings"][0].get<std::string>().find("not UTF-8"), std::string::npos) << report.at(2);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "named.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "detected.png"));
}

struct BadJobCase {
  const char* name;
  const char* job;
  const char* message;
};

class BatchBadJobs : public ::testing::TestWithParam<BadJobCase> {};

void PrintTo(const BadJobCase& c, std::ostream* out) { *out << c.name; }

// A job that cannot be a run fails alone, named in the report with its reason.
TEST_P(BatchBadJobs, FailAlone) {
  vesparo::test_support::TempFolder folder;
  WriteTextFile(folder.Path() / "t.json", R"({"text": {"lines": ["a"]}, "frame": {"size": [64, 36], "rate": 10}})");
  const auto jobs = WriteTextFile(folder.Path() / "jobs.jsonl",
                                  std::string(GetParam().job) + "\n{\"title\": \"t.json\", \"output\": \"ok.png\"}\n");
  const auto run = RunRenderTool({"--batch", jobs.string(), "-q"});
  EXPECT_EQ(run.status, vesparo::render::kExitFailure);
  EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "ok.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, BatchBadJobs,
    ::testing::Values(BadJobCase{"UnknownField", R"({"title": "t.json", "output": "a.png", "colour": "red"})",
                                 "job 1 (1): field \"colour\" is not an option of a job"},
                      BadJobCase{"NoOutput", R"({"title": "t.json"})", "field \"output\": every job names its output"},
                      BadJobCase{"BadFlag", R"({"title": "t.json", "output": "a.png", "strict": "maybe"})",
                                 "field \"strict\": expected true or false"},
                      BadJobCase{"BadOption", R"({"title": "t.json", "output": "a.png", "crf": 99})",
                                 "--crf: Value 99 not in range"},
                      BadJobCase{"OutputFieldMissing", R"({"title": "t.json", "output": "{who}.png"})",
                                 "field \"output\": there is no field \"who\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
