/*
 * Turns CSV text into rows of named fields in a single pass. A scanner hands out one record at a
 * time and counts lines as it goes; the parser takes the first record as the field names and pairs
 * each later record's values with them by position. The first error ends the parse, and no partial
 * rows are returned.
 */
#include "tools/title/files/csv_data.h"

#include <set>
#include <utility>
#include <vector>

namespace vesparo::render {

namespace {

// One record: its values and the line it starts on.
struct Record {
  int line = 0;
  std::vector<std::string> values;
};

// Holds references to the text and the path, so both must outlive it.
class CsvScanner {
 public:
  CsvScanner(const std::string& text, const std::filesystem::path& path) : m_text(text), m_path(path) {
    if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) m_at = 3;  // a spreadsheet's byte order mark
  }

  // The next record, nothing at the end; an empty line between records is skipped.
  Result<std::optional<Record>> Next() {
    while (m_at < m_text.size() && (m_text[m_at] == '\n' || m_text.compare(m_at, 2, "\r\n") == 0)) EndLine();
    if (m_at >= m_text.size()) return std::optional<Record>{};
    Record record;
    record.line = m_line;
    for (;;) {
      std::string value;
      if (m_at < m_text.size() && m_text[m_at] == '"') {
        const int opened = m_line;
        ++m_at;
        for (;;) {
          // Reported at the opening quote's line, since the scan has by now run to the end of the
          // text.
          if (m_at >= m_text.size()) return Bad(opened, "a quoted value is not closed");
          const char c = m_text[m_at++];
          if (c == '"') {
            // A doubled quote stands for one quote and the value goes on; a single one closes it.
            if (m_at < m_text.size() && m_text[m_at] == '"') {
              value += '"';
              ++m_at;
              continue;
            }
            break;
          }
          if (c == '\n') ++m_line;
          value += c;
        }
        if (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '\n' && m_text.compare(m_at, 2, "\r\n") != 0)
          return Bad(m_line, "a quoted value must end at a comma or the end of the line");
      } else {
        while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '\n' &&
               m_text.compare(m_at, 2, "\r\n") != 0) {
          if (m_text[m_at] == '"') return Bad(m_line, "a quote inside an unquoted value (quote the whole value)");
          value += m_text[m_at++];
        }
      }
      record.values.push_back(std::move(value));
      // A comma always promises another value, so "a," gives two, the second empty, even at the
      // end of the text.
      if (m_at < m_text.size() && m_text[m_at] == ',') {
        ++m_at;
        continue;
      }
      if (m_at < m_text.size()) EndLine();
      return std::optional<Record>(std::move(record));
    }
  }

  Failure Bad(int line, const std::string& what) const {
    return Failure::BadInput(m_path.string() + ": line " + std::to_string(line) + ": " + what);
  }

 private:
  void EndLine() {
    // Must be called only at "\n" or "\r\n"; a lone "\r" is an ordinary character of a value.
    m_at += m_text[m_at] == '\r' ? 2 : 1;
    ++m_line;
  }

  const std::string& m_text;
  const std::filesystem::path& m_path;
  std::size_t m_at = 0;
  int m_line = 1;
};

}  // namespace

Result<DataRows> ParseCsvData(const std::string& text, const std::filesystem::path& path) {
  CsvScanner scanner(text, path);
  Result<std::optional<Record>> header = scanner.Next();
  if (!header) return header.Error();
  if (!*header) return Failure::BadInput(path.string() + ": expected a header row of field names, got an empty file");
  const Record names = std::move(**header);
  std::set<std::string> seen;
  for (const std::string& name : names.values) {
    if (name.empty()) return scanner.Bad(names.line, "the header has an empty field name");
    // DataRow::Find returns the first match, so a repeated name would hide the second column.
    if (!seen.insert(name).second) return scanner.Bad(names.line, "the header names \"" + name + "\" twice");
  }
  DataRows rows;
  rows.path = path;
  for (;;) {
    Result<std::optional<Record>> next = scanner.Next();
    if (!next) return next.Error();
    if (!*next) return rows;
    Record& record = **next;
    // This check also keeps the index into names.values below within range.
    if (record.values.size() != names.values.size())
      return scanner.Bad(record.line, "expected " + std::to_string(names.values.size()) +
                                          " values as the header has, got " + std::to_string(record.values.size()));
    DataRow row;
    row.line = record.line;
    for (std::size_t i = 0; i < record.values.size(); ++i)
      row.fields.emplace_back(names.values[i], std::move(record.values[i]));
    rows.rows.push_back(std::move(row));
  }
}

}  // namespace vesparo::render
