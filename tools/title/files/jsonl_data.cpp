/*
 * Turns text holding one JSON object a line into rows, each with its line number and its fields in
 * order. The first bad line ends the read with a failure, so the caller gets either all the rows
 * or none.
 */
#include "tools/title/files/jsonl_data.h"

#include <nlohmann/json.hpp>

namespace vesparo::render {

Result<DataRows> ParseJsonLinesData(const std::string& text, const std::filesystem::path& path) {
  DataRows rows;
  rows.path = path;
  std::size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    // A last line without a line feed runs to the end of the text; at then passes the size and
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string content = text.substr(at, end - at);
    at = end + 1;
    // Skipped lines still count, as continue runs ++line, so messages match the file.
    if (content.find_first_not_of(" \t\r") == std::string::npos) continue;
    const auto bad = [&](const std::string& what) {
      return Failure::BadInput(path.string() + ": line " + std::to_string(line) + ": " + what);
    };
    // Ordered, so that the fields (and the warnings about them) keep the line's order.
    const nlohmann::ordered_json value = nlohmann::ordered_json::parse(content, nullptr, false);
    // With exceptions turned off in parse, a syntax error arrives as a discarded value.
    if (value.is_discarded()) return bad("not valid JSON");
    if (!value.is_object()) return bad("expected an object of fields, one row a line");
    DataRow row;
    row.line = line;
    for (const auto& [name, field] : value.items()) {
      if (field.is_string())
        row.fields.emplace_back(name, field.get<std::string>());
      else if (field.is_number() || field.is_boolean())
        row.fields.emplace_back(name, field.dump());
      else
        return bad("field \"" + name + "\": expected a string, a number or true or false");
    }
    rows.rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vesparo::render
