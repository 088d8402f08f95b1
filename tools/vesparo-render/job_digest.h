// What a batch job's output was made from: a SHA-256 digest of its arguments and of the contents of
// every file it reads, kept in a sidecar beside the output (OUTPUT.job.json), so that a batch run
// again skips the jobs whose output is there and whose inputs have not changed.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/vesparo-render/batch_jobs.h"

namespace vesparo::render {

// The sidecar of an output: beside it, its name with ".job.json" added.
std::filesystem::path SidecarOf(const std::filesystem::path& output);

// The job's digest, in hexadecimal; a bad-input failure when an input cannot be read.
Result<std::string> JobDigest(const BatchJob& job);

// True when the job's output is there, complete, and its sidecar names this digest.
bool JobIsDone(const BatchJob& job, const std::string& digest);

// Writes the sidecar after the output was written, whole or not at all.
Status WriteSidecar(const BatchJob& job, const std::string& digest);

}  // namespace vesparo::render
