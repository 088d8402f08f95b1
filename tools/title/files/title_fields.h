// Fields in a title, track or style file: any string of the parsed JSON may name fields of a data
// row ("{name}"); "{{" and "}}" stand for a literal brace. Filled before the file is read, so the
// reader checks the filled values as it would written ones.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/failure.h"
#include "tools/title/files/data_rows.h"

namespace vesparo::render {

// A data row to fill a file's fields from as it is read, and the fields that filling used.
struct FieldFill {
  const DataRow* row = nullptr;
  int rowNumber = 0;  // counting from 1, for messages
  std::set<std::string> used;
};

// Fills one text (rowNumber 0: fields of no data row, as a batch job's own): a field the row lacks, an empty name, an
// unclosed "{" or a lone "}" is bad input (what names the row and where the text is, for the message); the names used
// are added to *used.
Result<std::string> FillFields(const std::string& text, const DataRow& row, int rowNumber, const std::string& where,
                               std::set<std::string>* used);

// Fills every string of a document (not its keys); where names each string by its JSON pointer
// within file.
Status FillDocumentFields(nlohmann::json* document, const DataRow& row, int rowNumber, const std::string& file,
                          std::set<std::string>* used);

// "row 3 of people.csv: field \"role\" is not used by the title", for each field of the row not in used.
std::vector<std::string> UnusedFieldWarnings(const DataRow& row, int rowNumber, const std::string& dataFile,
                                             const std::set<std::string>& used);

}  // namespace vesparo::render
