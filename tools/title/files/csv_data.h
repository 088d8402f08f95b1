// CSV data (RFC 4180): a header row of field names, then one row of values a record. Fields may
// be quoted ("a, b", "a ""quoted"" word", newlines inside quotes); lines end in CRLF or LF.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/data_rows.h"

namespace vesparo::render {

// Every record after the header; a record with more or fewer values than the header, a quote in
// an unquoted value, an unclosed quote, an empty or repeated header name, are bad input naming the
// file and the line.
Result<DataRows> ParseCsvData(const std::string& text, const std::filesystem::path& path);

}  // namespace vesparo::render
