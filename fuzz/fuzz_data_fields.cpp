// The data readers (CSV, JSON lines) and the filling of "{field}" strings with arbitrary bytes;
// the first byte chooses what is read. A CSV that is accepted has as many values in every row as in
// its header and reads back the same when written out again with every value quoted; a text that is
// filled from a row either fills or is refused naming where it was; the text with its braces
// doubled always fills back to itself. Anything thrown escapes and ends the run with a finding.
#include <set>
#include <string>

#include "fuzz/fuzz_host.h"
#include "tools/title/files/csv_data.h"
#include "tools/title/files/jsonl_data.h"
#include "tools/title/files/title_fields.h"

namespace {

using vesparo::fuzzing::Finding;
using vesparo::render::DataRow;
using vesparo::render::DataRows;

std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Written out again, every value quoted, with the header from the first row's names.
std::string WrittenOut(const DataRows& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.rows.front().fields.size(); ++i)
    text += (i == 0 ? "" : ",") + Quoted(rows.rows.front().fields[i].first);
  text += "\r\n";
  for (const DataRow& row : rows.rows) {
    for (std::size_t i = 0; i < row.fields.size(); ++i) text += (i == 0 ? "" : ",") + Quoted(row.fields[i].second);
    text += "\n";
  }
  return text;
}

void CheckCsv(const std::string& text) {
  const auto read = vesparo::render::ParseCsvData(text, "d.csv");
  if (!read) {
    if (read.Error().message.rfind("d.csv: ", 0) != 0) Finding("a CSV refusal that does not name the file");
    return;
  }
  if (read->rows.empty()) return;
  for (const DataRow& row : read->rows) {
    if (row.fields.size() != read->rows.front().fields.size()) Finding("CSV rows of different lengths");
    if (row.line < 2) Finding("a CSV row before its header");
  }
  const auto again = vesparo::render::ParseCsvData(WrittenOut(*read), "d.csv");
  if (!again || again->rows.size() != read->rows.size()) Finding("a CSV written out again does not read back");
  for (std::size_t i = 0; i < read->rows.size(); ++i)
    if (again->rows[i].fields != read->rows[i].fields) Finding("a CSV row written out again reads differently");
}

void CheckJsonLines(const std::string& text) {
  const auto read = vesparo::render::ParseJsonLinesData(text, "d.jsonl");
  if (!read && read.Error().message.rfind("d.jsonl: line ", 0) != 0)
    Finding("a JSON-lines refusal that does not name the file and line");
}

std::string Doubled(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '{' ? std::string("{{") : c == '}' ? std::string("}}") : std::string(1, c);
  return out;
}

// The text before the first NUL is filled from the rows of the CSV after it.
void CheckFill(const std::string& input) {
  const std::size_t split = input.find('\0');
  const std::string text = input.substr(0, split);
  DataRow fallback;
  fallback.fields = {{"name", "Mara"}, {"x", "{y}"}};
  std::vector<DataRow> rows = {fallback};
  if (split != std::string::npos) {
    const auto read = vesparo::render::ParseCsvData(input.substr(split + 1), "d.csv");
    if (read && !read->rows.empty()) rows = read->rows;
  }
  for (const DataRow& row : rows) {
    std::set<std::string> used;
    const auto filled = vesparo::render::FillFields(text, row, 1, "t.json: /x", &used);
    if (!filled && filled.Error().message.rfind("t.json: /x: ", 0) != 0)
      Finding("a fill refusal that does not say where");
    for (const std::string& name : used)
      if (row.Find(name) == nullptr) Finding("a field used that the row does not have");
    std::set<std::string> none;
    const auto same = vesparo::render::FillFields(Doubled(text), row, 1, "t.json: /x", &none);
    if (!same || *same != text || !none.empty()) Finding("doubled braces do not fill back to the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: CheckCsv(text); break;
    case 1: CheckJsonLines(text); break;
    default: CheckFill(text); break;
  }
  return 0;
}
