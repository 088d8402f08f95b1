// What a batch job's output was made from: a SHA-256 digest of its arguments, of the contents of
// every file it reads (those it names, and those its title, track or style file names: a background
// image) and of the component that draws it, kept in a sidecar beside the output (OUTPUT.job.json),
// so that a batch run again skips the jobs whose output is there and whose inputs have not changed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/vesparo-render/batch_jobs.h"

namespace vesparo::render {

// The sidecar of an output: beside it, its name with ".job.json" added.
std::filesystem::path SidecarOf(const std::filesystem::path& output);

// The SHA-256 of a file's contents in hexadecimal (the component's, once for a batch).
Result<std::string> FileDigest(const std::filesystem::path& file);

// The files the job's title, track or style file names itself, its fields filled from the job's
// data row: its background image. None when the file cannot be read (the job then fails by itself).
std::vector<std::filesystem::path> FilesNamedByTitles(const BatchJob& job);

// The job's digest, in hexadecimal, with the component's digest; a bad-input failure when an input
// cannot be read.
Result<std::string> JobDigest(const BatchJob& job, const std::string& componentDigest);

// True when the job's output is there, complete, and its sidecar names this digest.
bool JobIsDone(const BatchJob& job, const std::string& digest);

// Writes the sidecar after the output was written, whole or not at all.
Status WriteSidecar(const BatchJob& job, const std::string& digest);

}  // namespace vesparo::render
