// The rows of a data file (CSV or JSON lines) that fill a title's fields: each row its fields by
// name, in the file's order, with the line it starts on for messages.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/failure.h"

namespace vesparo::render {

struct DataRow {
  int line = 0;  // where the row starts in its file, counting from 1
  std::vector<std::pair<std::string, std::string>> fields;

  // The field's value, or null when the row has no such field.
  const std::string* Find(const std::string& name) const {
    for (const auto& [key, value] : fields)
      if (key == name) return &value;
    return nullptr;
  }
};

struct DataRows {
  std::filesystem::path path;
  std::vector<DataRow> rows;  // row 1 is rows[0]
};

// Reads a data file by its extension: .csv as CSV, .jsonl or .ndjson as JSON lines. A bad-input
// failure for a file that cannot be read, an unknown extension or a malformed row (named by line).
Result<DataRows> ReadDataFile(const std::filesystem::path& path);
Result<DataRows> ParseDataText(const std::string& text, const std::filesystem::path& path);

}  // namespace vesparo::render
