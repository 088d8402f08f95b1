// A batch of renders (--batch JOBS): every job of the jobs file, or of one shard of it, run as a
// vesparo-render child process, N at a time, with one progress line for the batch and a report of
// every job in JSON lines. A job whose output is there with its inputs unchanged is skipped, so an
// interrupted or failed batch run again does only what is left.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"

namespace vesparo::render {

struct BatchOptions {
  std::filesystem::path jobsFile;
  std::filesystem::path report;  // empty: beside the jobs file (JOBS.report.jsonl, or .report-K-of-N.jsonl)
  int parallel = 0;              // jobs at a time; 0: the CPUs this process may run on
  int threads = 0;               // the threads of the jobs at a time together; 0: the CPUs this process may run on
  int shard = 0;                 // this run takes the jobs whose position from 0 is shard modulo shards
  int shards = 1;
  std::filesystem::path program;             // the vesparo-render to run for each job
  std::vector<std::string> passedArguments;  // --component, --ffmpeg, --ffprobe for every job
  std::filesystem::path component;           // the component the jobs load, in their digest; empty for none
  bool quiet = false;
};

// Parses "K/N" (0 <= K < N) into *shard and *shards.
Status ParseShard(const std::string& text, int* shard, int* shards);

// The report's default name for these options.
std::filesystem::path DefaultReportPath(const BatchOptions& options);

// Runs the batch: nothing when every job was written or skipped; a failed failure naming the jobs
// that failed (each failed alone, the others ran); bad input for a jobs file that cannot be read;
// interrupted when a signal stopped it (the running jobs are stopped and leave nothing behind).
Status RunBatch(const BatchOptions& options);

// Merges the reports of a batch's shards into one, in the jobs' order; bad input when one of the
// batch's jobCount jobs is in none of them or in two.
Status MergeReports(const std::vector<std::filesystem::path>& reports, int jobCount,
                    const std::filesystem::path& merged);

}  // namespace vesparo::render
