/*
 * Renders the jobs of a batch by running the program once per job as a child process, several at a
 * time, and writes a report with one JSON line per job that ended. RunBatch picks its shard's jobs
 * and starts worker threads that draw indexes from a shared counter; each worker skips a job whose
 * digest shows it done, or runs it through RunJob and then writes its sidecar. Outcomes go into
 * one slot per job, while the progress counts are shared under a mutex. Once the workers are
 * joined, the report is written in job order. MergeReports later joins the reports of several
 * shards into one and checks that no job is missing or doubled.
 */
#include "tools/vesparo-render/batch_run.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/common/whole_file.h"
#include "tools/media/child_process.h"
#include "tools/outputs/output_file.h"
#include "tools/vesparo-render/batch_jobs.h"
#include "tools/vesparo-render/interruption.h"
#include "tools/vesparo-render/job_digest.h"

namespace vesparo::render {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kWarningPrefix = "vesparo-render: warning: ";
constexpr const char* kToolPrefix = "vesparo-render: ";

// What became of one job, as its report line says.
struct JobOutcome {
  // Empty until a worker has dealt with the job; RunBatch leaves jobs with an empty status out of
  // the report.
  std::string status;  // "done", "skipped", "failed" or "interrupted"
  // Read from the run's "wrote" line, so it stays 0 for a job that was skipped or never printed
  // one.
  int frames = 0;
  // Wall time of the whole job, including its digest and sidecar as well as the child.
  double seconds = 0.0;
  std::vector<std::string> warnings;
  std::string error;
};

// The warnings, the frame count of the summary and the failure's message of a run's standard error:
// the tool's own message, or else the first line (the command line's parser says more after it).
void ReadRunMessages(const std::string& errors, JobOutcome* outcome) {
  // The status must be set before this call, because the last step fills in an error only when it
  // is not "done".
  std::size_t at = 0;
  std::string message, first;
  while (at < errors.size()) {
    std::size_t end = errors.find('\n', at);
    if (end == std::string::npos) end = errors.size();
    const std::string line = errors.substr(at, end - at);
    at = end + 1;
    // Has to be tested before the tool's prefix: every warning line begins with that one too and
    // would otherwise be taken for the failure message.
    if (line.rfind(kWarningPrefix, 0) == 0) {
      outcome->warnings.push_back(line.substr(std::char_traits<char>::length(kWarningPrefix)));
    } else if (line.rfind(kToolPrefix, 0) == 0) {
      const std::string text = line.substr(std::char_traits<char>::length(kToolPrefix));
      // The last ": " is used because the output path may hold one itself. In "wrote a: b.mp4: 250
      // frames" the number is read after the second, giving 250.
      const std::size_t colon = text.rfind(": ");
      if (text.rfind("wrote ", 0) == 0 && colon != std::string::npos)
        outcome->frames = std::atoi(text.c_str() + colon + 2);
      else
        message = text;
    } else if (first.empty() && !line.empty()) {
      first = line;
    }
  }
  // The last message of the tool wins over earlier ones; the first foreign line serves only when
  // the tool said nothing.
  if (outcome->status != "done" && outcome->error.empty()) outcome->error = message.empty() ? first : message;
}

// Runs one job's child to its end; a signal to this batch is passed on to it (SIGTERM), so that it
// stops and removes what it had begun. The child is looked at without being reaped until it has
// ended, so that its process id cannot be another's when it is signalled.
JobOutcome RunJob(const BatchOptions& options, const BatchJob& job, int threads) {
  JobOutcome outcome;
  std::vector<std::string> command = {options.program.string()};
  command.insert(command.end(), job.arguments.begin(), job.arguments.end());
  command.insert(command.end(), options.passedArguments.begin(), options.passedArguments.end());
  command.insert(command.end(), {"--threads", std::to_string(threads)});
  ChildProcess child;
  ChildStreams streams;
  streams.feedInput = false;
  streams.captureErrors = true;
  std::string error;
  if (!child.Start(command, streams, &error)) {
    outcome.status = "failed";
    outcome.error = error;
    return outcome;
  }
  bool signalled = false;
  for (;;) {
    // Zeroed because, with WNOHANG, waitid also returns 0 while the child is still running; only a
    // nonzero si_pid tells that it has ended.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
      break;
    // Sent once, and the loop then goes on waiting, so the child has time to clean up before
    // Finish is called.
    if (Interrupted() && !signalled) {
      kill(child.Pid(), SIGTERM);
      signalled = true;
    }
    // The polling step: the end of a child or an interruption is noticed about 20 ms late at most,
    // without a busy loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int status = child.Finish();
  // The exit status decides, not whether a signal was sent: a child that still ended with 0 counts
  // as done.
  outcome.status = status == 0 ? "done" : status == kExitInterrupted ? "interrupted" : "failed";
  ReadRunMessages(child.ErrorText(), &outcome);
  // A failure always carries some text, even when the run printed nothing to its standard error.
  if (status != 0 && outcome.error.empty()) outcome.error = "exit status " + std::to_string(status);
  return outcome;
}

// The CPUs this process may run on (its affinity, which a scheduler's cgroup or taskset narrows),
// else the machine's.
int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call can fail, for one on a machine with more CPUs than a cpu_set_t holds; the fallback
  // may itself report 0 for unknown, hence the floor of 1.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// "batch: 12 of 40 jobs, 1 failed, 3 skipped, about 30 s left".
std::string ProgressLine(int finished, int total, int failed, int skipped, double elapsed, int ran) {
  std::string line = "batch: " + std::to_string(finished) + " of " + std::to_string(total) + " jobs, " +
                     std::to_string(failed) + " failed, " + std::to_string(skipped) + " skipped";
  // Skipped jobs are left out of the average, as they take almost no time. With 12 of 40 finished,
  // 3 of them skipped, after 90 s: 90 / 9 * 28 gives about 280 s. Since elapsed is the batch's
  // wall time, jobs running side by side are already allowed for.
  if (ran > 0 && finished < total) line += ", about " + Seconds(elapsed / ran * (total - finished)) + " left";
  return line;
}

// The ordered JSON type keeps the keys in the order written here. Seconds are rounded to
// milliseconds, 1.23456 to 1.235. MergeReports relies on "job" being an integer.
nlohmann::ordered_json ReportLine(const BatchJob& job, const JobOutcome& outcome) {
  return {{"job", job.number},
          {"id", job.id},
          {"status", outcome.status},
          {"output", job.output.string()},
          {"frames", outcome.frames},
          {"seconds", std::round(outcome.seconds * 1000.0) / 1000.0},
          {"warnings", outcome.warnings},
          {"error", outcome.error}};
}

}  // namespace

// Accepts digits around a single slash, so "1/4" gives shard 1 of 4; signs, spaces and a second
// slash fail the digit check. The two results may already be written when the range check fails,
// as for "4/4", so use them only after success.
Status ParseShard(const std::string& text, int* shard, int* shards) {
  const std::size_t slash = text.find('/');
  const auto bad = [&] { return Failure::BadInput("--shard: expected K/N with 0 <= K < N, got \"" + text + "\""); };
  if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return bad();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != slash && (text[i] < '0' || text[i] > '9')) return bad();
  // At most nine digits a side keeps each number within an int, so std::stoi cannot throw.
  if (slash > 9 || text.size() - slash - 1 > 9) return bad();
  *shard = std::stoi(text.substr(0, slash));
  *shards = std::stoi(text.substr(slash + 1));
  if (*shards < 1 || *shard >= *shards) return bad();
  return {};
}

// For "jobs.csv" this gives "jobs.report.jsonl" beside it, or "jobs.report-1-of-4.jsonl" for shard
// 1 of 4, so shards sharing a folder do not overwrite each other's report.
std::filesystem::path DefaultReportPath(const BatchOptions& options) {
  const std::filesystem::path& jobs = options.jobsFile;
  const std::string suffix = options.shards > 1 ? ".report-" + std::to_string(options.shard) + "-of-" +
                                                      std::to_string(options.shards) + ".jsonl"
                                                : ".report.jsonl";
  return jobs.parent_path() / (jobs.stem().string() + suffix);
}

Status RunBatch(const BatchOptions& options) {
  const Clock::time_point started = Clock::now();
  const InterruptionGuard interruptions;
  Result<std::vector<BatchJob>> read = ReadBatchJobs(options.jobsFile);
  if (!read) return read.Error();
  std::vector<BatchJob> jobs;
  // Deals the jobs out in turn: of three shards, shard 0 takes jobs 1, 4, 7 and shard 1 takes 2,
  // 5, 8. Needs shards to be at least 1. The job keeps its number from the whole file, which is
  // what lets MergeReports fit the reports together.
  for (BatchJob& job : *read)
    if ((job.number - 1) % options.shards == options.shard) jobs.push_back(std::move(job));
  // The component draws every job: a changed one renders them all again.
  std::string componentDigest = "none";
  if (!options.component.empty()) {
    const Result<std::string> digest = FileDigest(options.component);
    if (!digest) return Failure::Failed("the component " + options.component.string() + ": " + digest.Error().message);
    componentDigest = *digest;
  }
  const std::filesystem::path reportPath = options.report.empty() ? DefaultReportPath(options) : options.report;
  OutputFile report(reportPath);
  // Opened before any job starts, so a report that cannot be written stops the batch at once and
  // not after hours of rendering.
  if (!report.Open()) return Failure::Failed(report.Error());

  const int total = static_cast<int>(jobs.size());
  int parallel = options.parallel > 0 ? options.parallel : UsableCpus();
  // The upper bound is kept at 1 or more because std::clamp needs its low bound not above its high
  // one; an empty batch starts one worker that finds nothing to do.
  parallel = std::clamp(parallel, 1, std::max(total, 1));
  // Each of the jobs at a time has its share of the threads, so that together they do not ask for
  // more than there are: the renderer's, the PNG compressors' and ffmpeg's each take the share.
  const int threads = options.threads > 0 ? options.threads : UsableCpus();
  // The first slots take the remainder: 8 threads over 3 slots give 3, 3 and 2. With more slots
  // than threads each still gets 1.
  const auto shareOf = [&](int slot) { return std::max(1, threads / parallel + (slot < threads % parallel ? 1 : 0)); };
  // Sized once and never grown, so each worker can write to its own element without a lock.
  std::vector<JobOutcome> outcomes(jobs.size());
  // Each increment hands out a different index, so no job is run twice within the batch.
  std::atomic<std::size_t> next{0};
  std::mutex shown;
  int finished = 0, failed = 0, skipped = 0, ran = 0;
  const bool terminal = !options.quiet && isatty(STDERR_FILENO) != 0;
  // Called by a worker after its outcome is complete. The lock covers both the counts and the
  // terminal, so progress lines do not mix.
  const auto finish = [&](std::size_t index) {
    const std::lock_guard<std::mutex> lock(shown);
    ++finished;
    if (outcomes[index].status == "failed") ++failed;
    if (outcomes[index].status == "skipped") ++skipped;
    if (outcomes[index].status != "skipped") ++ran;
    if (terminal) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
      std::cerr << "\r\033[K" << ProgressLine(finished, total, failed, skipped, elapsed, ran) << std::flush;
    }
  };
  const auto work = [&](int slot) {
    // The interruption is checked after an index is taken and before its job begins; that job then
    // keeps its empty status.
    for (std::size_t index = next++; index < jobs.size() && !Interrupted(); index = next++) {
      const BatchJob& job = jobs[index];
      JobOutcome& outcome = outcomes[index];
      const Clock::time_point jobStarted = Clock::now();
      // The order matters: a job with an error has no arguments to run, and the digest must exist
      // before it can be compared or stored.
      if (!job.error.empty()) {
        outcome.status = "failed";
        outcome.error = job.error;
      } else if (Result<std::string> digest = JobDigest(job, componentDigest); !digest) {
        outcome.status = "failed";
        outcome.error = digest.Error().message;
      } else if (JobIsDone(job, *digest)) {
        outcome.status = "skipped";
      } else {
        outcome = RunJob(options, job, shareOf(slot));
        // Only a finished render gets a sidecar, so a failed or interrupted run does not record
        // this digest. If the sidecar cannot be written, the job is reported as failed although
        // its render ended well.
        if (outcome.status == "done")
          if (Status failure = WriteSidecar(job, *digest)) {
            outcome.status = "failed";
            outcome.error = failure->message;
          }
      }
      outcome.seconds = std::chrono::duration<double>(Clock::now() - jobStarted).count();
      finish(index);
    }
  };
  std::vector<std::thread> workers;
  for (int slot = 0; slot < parallel; ++slot) workers.emplace_back(work, slot);
  // From here on the outcomes and counts are read without the lock, which is sound only because
  // every worker has ended.
  for (std::thread& worker : workers) worker.join();
  if (terminal) std::cerr << "\n";

  // The report holds the jobs that ended; an interrupted batch's report is kept too, for what it did.
  std::string text;
  std::string failures;
  int failedCount = 0;
  // Goes by index, so the report follows the jobs file whatever order the jobs ended in.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (outcomes[i].status.empty()) continue;  // not started: interrupted first
    if (outcomes[i].status == "failed") {
      ++failedCount;
      failures += "\n  job " + std::to_string(jobs[i].number) + " (" + jobs[i].id + "): " + outcomes[i].error;
    }
    text += ReportLine(jobs[i], outcomes[i]).dump() + "\n";
  }
  if (!report.Write(text.data(), text.size()) || !report.Commit()) return Failure::Failed(report.Error());
  // Comes before the check for failed jobs, so an interrupted batch is reported as interrupted
  // even when some jobs had failed.
  if (Interrupted()) return Failure::Interrupted();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  if (!options.quiet)
    std::cerr << "vesparo-render: batch of " << total << (total == 1 ? " job: " : " jobs: ") << total - failed - skipped
              << " written, " << skipped << " skipped, " << failed << " failed in " << Seconds(elapsed)
              << "; report in " << reportPath.string() << "\n";
  if (failedCount > 0)
    return Failure::Failed(std::to_string(failedCount) + (failedCount == 1 ? " job" : " jobs") + " failed:" + failures);
  return {};
}

Status MergeReports(const std::vector<std::filesystem::path>& reports, int jobCount,
                    const std::filesystem::path& merged) {
  // Keyed by job number, so the merged lines come out in job order whatever order the reports are
  // given in.
  std::map<int, std::string> lines;
  for (const std::filesystem::path& path : reports) {
    const Result<std::string> text = ReadWholeFile(path);
    if (!text) return text.Error();
    std::size_t at = 0;
    // Counts empty lines too, so the number in an error message is the line's place in the file.
    for (int line = 1; at < text->size(); ++line) {
      std::size_t end = text->find('\n', at);
      if (end == std::string::npos) end = text->size();
      const std::string content = text->substr(at, end - at);
      at = end + 1;
      if (content.empty()) continue;
      // With exceptions switched off, malformed text gives a discarded value, which is not an
      // object and so fails the next check.
      const nlohmann::json value = nlohmann::json::parse(content, nullptr, false);
      if (!value.is_object() || !value.contains("job") || !value["job"].is_number_integer())
        return Failure::BadInput(path.string() + ": line " + std::to_string(line) + ": expected a report line");
      const int job = value["job"].get<int>();
      // emplace leaves an existing entry alone and returns false, which exposes a job reported
      // twice, in one file or in two.
      if (!lines.emplace(job, content).second)
        return Failure::BadInput(path.string() + ": line " + std::to_string(line) + ": job " + std::to_string(job) +
                                 " is in two reports");
    }
  }
  for (int job = 1; job <= jobCount; ++job)
    if (lines.count(job) == 0) return Failure::BadInput("job " + std::to_string(job) + " is in no report");
  // The map is sorted, so looking at its last key is enough to find a number above the job count.
  if (!lines.empty() && lines.rbegin()->first > jobCount)
    return Failure::BadInput("job " + std::to_string(lines.rbegin()->first) + " is not a job of the batch (it has " +
                             std::to_string(jobCount) + ")");
  std::string text;
  for (const auto& [job, line] : lines) text += line + "\n";
  OutputFile file(merged);
  // Reached only after all checks have passed, so bad reports do not touch the merged file. The
  // lines are written as they were read, not formatted anew.
  if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Commit()) return Failure::Failed(file.Error());
  return {};
}

}  // namespace vesparo::render
