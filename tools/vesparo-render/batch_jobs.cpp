/*
 * Turns each row of a jobs file into the argument list of one render run, with the paths it reads
 * and writes. ReadBatchJobs loads the rows and hands each to JobOfRow, which sorts its fields into
 * flags, valued options and input paths and leaves the output name until last. That name is filled
 * in two passes: FillJobFields puts in the job's own fields, then FillFields handles what remains,
 * from the data row if there is one. A row that fails any check still yields a job, carrying its
 * error and no arguments.
 */
#include "tools/vesparo-render/batch_jobs.h"

#include <set>

#include "tools/title/files/data_rows.h"
#include "tools/title/files/title_fields.h"

namespace vesparo::render {

namespace {

// The fields of a job that are options with a value, and those that are flags.
const std::set<std::string> kValueOptions = {
    "title", "subtitles", "subtitle-charset", "style",  "data", "row",  "over", "start", "output",
    "codec", "crf",       "quality",          "preset", "at",   "sheet", "graphics-white"};
const std::set<std::string> kFlagOptions = {"transparent", "strict"};
// Fields that name files the job reads, taken from the jobs file's folder when relative.
const std::set<std::string> kInputFields = {"title", "subtitles", "style", "data", "over"};

// Doubles the braces of a value, so that the FillFields pass that follows takes them as text and
// not as a field: "a{b}" becomes "a{{b}}".
std::string Doubled(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '{' ? std::string("{{") : c == '}' ? std::string("}}") : std::string(1, c);
  return out;
}

// With the folder "jobs", "a.json" becomes "jobs/a.json" and "/tmp/a.json" stays as it is. The
// folder is empty when the jobs file was named without one.
std::filesystem::path FromFolder(const std::filesystem::path& folder, const std::string& path) {
  const std::filesystem::path given(path);
  return given.is_absolute() || folder.empty() ? given : folder / given;
}

// The job of one row; its error says what in the row is wrong.
BatchJob JobOfRow(const DataRow& row, int number, const std::filesystem::path& folder) {
  BatchJob job;
  job.number = number;
  const std::string* id = row.Find("id");
  job.id = id != nullptr && !id->empty() ? *id : std::to_string(number);
  // Drops the arguments gathered so far, so a failed job never holds half a command line. RunBatch
  // looks at the error before anything else in the job.
  const auto fail = [&](const std::string& what) {
    job.error = what;
    job.arguments.clear();
    return job;
  };
  std::string output;
  bool hasData = false;
  for (const auto& [name, value] : row.fields) {
    if (name == "id" || value.empty()) continue;  // an empty CSV value: the option is not given
    // A false flag adds nothing, since the command line only has a form for switching it on. Any
    // other word is an error, not a silent false.
    if (kFlagOptions.count(name) != 0) {
      if (value == "true" || value == "1" || value == "yes")
        job.arguments.push_back("--" + name);
      else if (value != "false" && value != "0" && value != "no")
        return fail("field \"" + name + "\": expected true or false, got \"" + value + "\"");
      continue;
    }
    if (kValueOptions.count(name) == 0)
      return fail("field \"" + name +
                  "\" is not an option of a job (id, title, subtitles, subtitle-charset, style, data, row, over, "
                  "start, output, codec, crf, quality, preset, at, sheet, transparent, strict)");
    // Held back until the loop ends, because the name may use fields that stand later in the row.
    if (name == "output") {
      output = value;
      continue;
    }
    std::string given = value;
    if (kInputFields.count(name) != 0) {
      const std::filesystem::path input = FromFolder(folder, value);
      job.inputs.push_back(input);
      given = input.string();
    }
    hasData = hasData || name == "data";
    // The title is the run's positional argument, so its value goes in without an option name.
    if (name != "title") job.arguments.push_back("--" + name);
    job.arguments.push_back(given);
  }
  if (output.empty()) return fail("field \"output\": every job names its output");
  const std::string filled = FillJobFields(output, row.fields);
  // Fields the job does not have are its data row's: the run fills them (and counts them as used).
  std::string written = filled;
  // hasData is set only by a "data" field with a value, so the file name looked up here exists.
  if (hasData) {
    const std::string* dataFile = row.Find("data");
    const std::string* rowText = row.Find("row");
    Result<DataRows> data = ReadDataFile(FromFolder(folder, *dataFile));
    if (!data) return fail(data.Error().message);
    int rowNumber = 0;
    // A missing row number becomes 0, which the range check below turns down; text that is no
    // number, or one too large for an int, throws and is reported here.
    try {
      rowNumber = rowText != nullptr ? std::stoi(*rowText) : 0;
    } catch (const std::exception&) {
      return fail("field \"row\": expected a row number, got \"" + *rowText + "\"");
    }
    if (rowNumber < 1 || static_cast<std::size_t>(rowNumber) > data->rows.size())
      return fail("field \"row\": expected a row of " + *dataFile + ", from 1 to " + std::to_string(data->rows.size()));
    std::set<std::string> used;
    Result<std::string> final = FillFields(filled, data->rows[static_cast<std::size_t>(rowNumber) - 1], rowNumber,
                                           "field \"output\"", &used, FieldUse::kFileName);
    if (!final) return fail(final.Error().message);
    written = *final;
  } else {
    std::set<std::string> used;
    Result<std::string> final = FillFields(filled, DataRow{}, 0, "field \"output\"", &used);
    if (!final) return fail(final.Error().message);
    written = *final;
  }
  job.output = FromFolder(folder, written);
  // The run gets the output as its own fields still to fill; without data, as written.
  job.arguments.push_back("--output");
  // With a data row the run receives the name after the first pass only, its doubled braces and
  // data fields intact, and fills it itself; job.output holds the finished name for this side.
  job.arguments.push_back(hasData ? FromFolder(folder, filled).string() : job.output.string());
  return job;
}

}  // namespace

// Scans once from left to right and never rescans a value it has put in. With id "a{b",
// "out/{id}.mp4" becomes "out/a{{b.mp4", while "{{id}}" passes through untouched.
std::string FillJobFields(const std::string& text, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "{{") == 0 || text.compare(at, 2, "}}") == 0) {
      out += text.substr(at, 2);
      at += 2;
      continue;
    }
    if (text[at] == '{') {
      // Stops at either brace: in "{a{b}" the first "{" meets another "{" before any "}", so it is
      // copied as text and "{b}" is still tried as a field.
      const std::size_t close = text.find_first_of("{}", at + 1);
      if (close != std::string::npos && text[close] == '}') {
        const std::string name = text.substr(at + 1, close - at - 1);
        const std::string* value = nullptr;
        // No early exit, so when a name occurs twice the last value is taken.
        for (const auto& [key, field] : fields)
          if (key == name) value = &field;
        if (value != nullptr) {
          out += Doubled(*value);
          at = close + 1;
          continue;
        }
      }
    }
    out += text[at++];
  }
  return out;
}

Result<std::vector<BatchJob>> ReadBatchJobs(const std::filesystem::path& path) {
  Result<DataRows> rows = ReadDataFile(path);
  if (!rows) return rows.Error();
  std::vector<BatchJob> jobs;
  const std::filesystem::path folder = path.parent_path();
  // Every row gives exactly one job, bad or not, so job numbers match the order of the rows.
  for (std::size_t i = 0; i < rows->rows.size(); ++i)
    jobs.push_back(JobOfRow(rows->rows[i], static_cast<int>(i) + 1, folder));
  return jobs;
}

}  // namespace vesparo::render
