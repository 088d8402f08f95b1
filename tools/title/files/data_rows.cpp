/*
 * Chooses the parser for a data file by its extension and passes it the text, which is either
 * given by the caller or first read whole from the path.
 */
#include "tools/title/files/data_rows.h"

#include "tools/common/whole_file.h"
#include "tools/title/files/csv_data.h"
#include "tools/title/files/jsonl_data.h"

namespace vesparo::render {

Result<DataRows> ParseDataText(const std::string& text, const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  // The match is exact and case-sensitive, so "rows.CSV" is refused.
  if (extension == ".csv") return ParseCsvData(text, path);
  if (extension == ".jsonl" || extension == ".ndjson") return ParseJsonLinesData(text, path);
  return Failure::BadInput(path.string() + ": expected a data file ending in .csv, .jsonl or .ndjson");
}

Result<DataRows> ReadDataFile(const std::filesystem::path& path) {
  const Result<std::string> text = ReadWholeFile(path);
  if (!text) return text.Error();
  return ParseDataText(*text, path);
}

}  // namespace vesparo::render
