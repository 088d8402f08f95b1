/*
 * Replaces "{name}" in the strings of a parsed JSON document with values from a data row. The walk
 * goes down through arrays and objects, lengthening a JSON pointer as it goes, and hands a string
 * it reaches to the text scanner, which returns the filled text and adds the names it met to a set
 * the caller owns. The first failure ends the walk and is passed up. Once filling is done, the
 * same set decides which fields of the row are reported as unused.
 */
#include "tools/title/files/title_fields.h"

namespace vesparo::render {

namespace {

// A key as a JSON pointer token.
std::string PointerToken(const std::string& key) {
  std::string out;
  // The key "a/b~c" gives "a~1b~0c"; a single pass over the key never escapes a "~" that an escape
  // has just put in.
  for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

Status FillValue(nlohmann::json* value, const std::string& pointer, const DataRow& row, int rowNumber,
                 const std::string& file, std::set<std::string>* used) {
  if (value->is_string()) {
    Result<std::string> filled =
        FillFields(value->get<std::string>(), row, rowNumber, file + ": " + (pointer.empty() ? "/" : pointer), used);
    // Strings visited earlier keep their filled values, so after a failure the document is partly
    // filled.
    if (!filled) return filled.Error();
    *value = std::move(*filled);
  } else if (value->is_array()) {
    for (std::size_t i = 0; i < value->size(); ++i)
      if (Status failed = FillValue(&(*value)[i], pointer + "/" + std::to_string(i), row, rowNumber, file, used))
        return failed;
  } else if (value->is_object()) {
    for (auto& [key, member] : value->items())
      if (Status failed = FillValue(&member, pointer + "/" + PointerToken(key), row, rowNumber, file, used))
        return failed;
  }
  // An empty Status is success; numbers, booleans and null come here unchanged.
  return {};
}

}  // namespace

Result<std::string> FillFields(const std::string& text, const DataRow& row, int rowNumber, const std::string& where,
                               std::set<std::string>* used) {
  const auto bad = [&](const std::string& what) { return Failure::BadInput(where + ": " + what); };
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '}') {
      // At the last character compare sees just the one "}" that is left, which differs from "}}"
      // and so counts as lone.
      if (text.compare(at, 2, "}}") != 0) return bad("a lone \"}\" (write \"}}\" for a brace)");
      out += '}';
      at += 2;
    } else if (c != '{') {
      out += c;
      ++at;
    } else if (text.compare(at, 2, "{{") == 0) {
      out += '{';
      at += 2;
    } else {
      // Stopping at either brace keeps braces out of names: "{a{b}" fails at the second "{". In
      // "Hi {name}" at is 3 and close is 8, so the name is the 4 characters from 4.
      const std::size_t close = text.find_first_of("{}", at + 1);
      if (close == std::string::npos || text[close] != '}')
        return bad("a \"{\" without its \"}\" (write \"{{\" for a brace)");
      const std::string name = text.substr(at + 1, close - at - 1);
      if (name.empty()) return bad("an empty field name \"{}\"");
      const std::string* value = row.Find(name);
      if (value == nullptr)
        return bad((rowNumber > 0 ? "row " + std::to_string(rowNumber) + " has" : std::string("there is")) +
                   " no field \"" + name + "\"");
      used->insert(name);
      // The value goes straight to the output and the scan goes on behind the "}" in text, so
      // braces within a value are not taken as fields.
      out += *value;
      at = close + 1;
    }
  }
  return out;
}

Status FillDocumentFields(nlohmann::json* document, const DataRow& row, int rowNumber, const std::string& file,
                          std::set<std::string>* used) {
  return FillValue(document, "", row, rowNumber, file, used);
}

std::vector<std::string> UnusedFieldWarnings(const DataRow& row, int rowNumber, const std::string& dataFile,
                                             const std::set<std::string>& used) {
  std::vector<std::string> warnings;
  for (const auto& [name, value] : row.fields)
    if (used.count(name) == 0)
      warnings.push_back("row " + std::to_string(rowNumber) + " of " + dataFile + ": field \"" + name +
                         "\" is not used by the title");
  return warnings;
}

}  // namespace vesparo::render
