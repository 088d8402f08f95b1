// JSON-lines data: one JSON object a line, each a row; its members are the fields, strings as they
// are and numbers and booleans as their JSON text. Empty lines are skipped.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/data_rows.h"

namespace vesparo::render {

// A line that is not a JSON object, or a member that is an object, an array or null, is bad input
// naming the file and the line.
Result<DataRows> ParseJsonLinesData(const std::string& text, const std::filesystem::path& path);

}  // namespace vesparo::render
