// The jobs of a batch: a JSON-lines or CSV file whose every row is one render, its fields the
// command's options by name ("title", "data", "row", "over", "output", "codec" ...). Each job
// becomes the argument list of one vesparo-render run; a job that cannot be made into one is kept
// with its reason, so that it fails alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"

namespace vesparo::render {

struct BatchJob {
  int number = 0;                             // counting from 1, in the file's order
  std::string id;                             // the job's "id" field, or its number
  std::vector<std::string> arguments;         // the options of its vesparo-render run
  std::filesystem::path output;               // what it writes, its fields filled
  std::vector<std::filesystem::path> inputs;  // the files it reads: title or subtitles and style, data, clip
  std::filesystem::path titles;               // its title, track or style file, which may name files of its own
  std::filesystem::path data;                 // its data file, empty for none
  int row = 0;                                // and its row
  std::string error;                          // why the job cannot run; empty when it can
};

// Reads the jobs file. Relative paths in a job are taken from the jobs file's folder. A jobs file
// that cannot be read or parsed is bad input; a bad job is a job with its error.
Result<std::vector<BatchJob>> ReadBatchJobs(const std::filesystem::path& path);

// Fills the fields of text that name fields of the job ("out/{id}.mp4"); other "{name}" fields,
// and doubled braces, are left as they are for the run's own --data row to fill. Values are put in
// with their braces doubled.
std::string FillJobFields(const std::string& text, const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace vesparo::render
