#include "tools/title/files/subtitles/cue_lines.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "tools/common/utf8.h"

namespace vesparo::render {

namespace {

constexpr std::size_t kMostLines = 1000;
constexpr std::size_t kMostLineUnits = 255;

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::string_view text = bytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "[H:]MM:SS.mmm" (the hours optional or not, the marks before the milliseconds as the form
// says) in seconds.
bool Timestamp(const std::string& text, const CueForm& form, double* seconds) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : text) {
    if (c == ':') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  if (fields.size() != 3 && !(form.hoursOptional && fields.size() == 2)) return false;
  const std::string last = fields.back();
  const std::size_t mark = last.find_first_of(form.millisecondMarks);
  if (mark != 2 || last.size() != 6) return false;
  fields.back() = last.substr(0, 2);
  const std::string millis = last.substr(3);
  auto digits = [](const std::string& s, std::size_t least, std::size_t most) {
    return s.size() >= least && s.size() <= most &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(millis, 3, 3)) return false;
  const std::size_t minutes = fields.size() - 2;
  if (fields.size() == 3 && !digits(fields[0], 1, 6)) return false;
  if (!digits(fields[minutes], 2, 2) || !digits(fields[minutes + 1], 2, 2)) return false;
  const long hours = fields.size() == 3 ? std::stol(fields[0]) : 0;
  const long mm = std::stol(fields[minutes]), ss = std::stol(fields[minutes + 1]);
  if (mm > 59 || ss > 59) return false;
  // Whole milliseconds first, so that a time reads the same wherever it stands.
  const long long total = ((static_cast<long long>(hours) * 60 + mm) * 60 + ss) * 1000 + std::stol(millis);
  *seconds = static_cast<double>(total) / 1000.0;
  return true;
}

// "START --> END[ rest]"; false when the line is not one. *rest gets what follows the end.
bool Timing(const std::string& line, const CueForm& form, double* start, double* end, std::string* rest) {
  const std::size_t arrow = line.find("-->");
  if (arrow == std::string::npos) return false;
  const std::string after = line.substr(arrow + 3);
  const std::size_t endFirst = after.find_first_not_of(" \t");
  if (endFirst == std::string::npos || endFirst == 0) return false;
  const std::size_t endLast = after.find_first_of(" \t", endFirst);
  const std::string before = line.substr(0, arrow);
  if (before.empty() || (before.back() != ' ' && before.back() != '\t')) return false;
  *rest = endLast == std::string::npos ? "" : Trim(after.substr(endLast));
  return Timestamp(Trim(before), form, start) && Timestamp(after.substr(endFirst, endLast - endFirst), form, end);
}

}  // namespace

bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string Trim(const std::string& text) {
  std::size_t first = 0, end = text.size();
  while (first < end && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (end > first && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(first, end - first);
}

std::string Quoted(const std::string& line) {
  return "\"" + (line.size() > 60 ? Utf8Prefix(line, 60) + "..." : line) + "\"";
}

CueLines::CueLines(const std::string& bytes, std::filesystem::path path, const CueForm& form)
    : m_lines(SplitLines(bytes)), m_path(std::move(path)), m_form(form) {}

bool CueLines::Blank(std::size_t index) const { return index >= m_lines.size() || IsBlank(m_lines[index]); }

Failure CueLines::Fail(std::size_t index, const std::string& label, const std::string& expected) const {
  std::string message = m_path.string() + ":" + std::to_string(index + 1) + ": " + (label.empty() ? "" : label + ": ") +
                        "expected " + expected;
  // A quoted line or a WebVTT identifier may hold a NUL byte: the message stops before it.
  message.resize(std::min(message.find('\0'), message.size()));
  return Failure::BadInput(std::move(message));
}

Status CueLines::CheckUtf8(std::size_t index, const std::string& label) const {
  std::u16string ignored;
  if (!Utf8ToUtf16(m_lines[index], &ignored)) return Fail(index, label, "text in UTF-8");
  return std::nullopt;
}

Result<std::size_t> CueLines::ReadCue(std::size_t index, SubtitleCue* cue) {
  const std::string timingLine = "a timing line " + std::string(m_form.timingExample);
  if (index >= Count() || Blank(index)) return Fail(index - 1, cue->label, timingLine + " next");
  if (Status bad = CheckUtf8(index, cue->label)) return *bad;
  std::string rest;
  if (!Timing(Line(index), m_form, &cue->start, &cue->end, &rest))
    return Fail(index, cue->label, timingLine + ", found " + Quoted(Line(index)));
  if (!(cue->end > cue->start)) return Fail(index, cue->label, "an end time after the start time");
  if (cue->start > kLatestCueStart) return Fail(index, cue->label, "a start within 24 hours");
  if (cue->end - cue->start > kLongestCue) return Fail(index, cue->label, "a cue of at most an hour");
  if (!rest.empty()) Warn(m_form.settingsWarning, *cue);
  const std::size_t timing = index;
  std::vector<std::string> text;
  for (++index; index < Count() && !Blank(index); ++index) {
    if (Status bad = CheckUtf8(index, cue->label)) return *bad;
    if (Line(index).find("-->") != std::string::npos)
      return Fail(index, cue->label, "a blank line before the next cue's timing");
    if (Line(index).find('\0') != std::string::npos) return Fail(index, cue->label, "text without NUL");
    text.push_back(Line(index));
  }
  if (text.empty()) return Fail(timing, cue->label, "the cue's text after its timing");
  if (text.size() > kMostLines) return Fail(timing, cue->label, "at most 1000 lines of text");
  const CueText markup = ReadCueMarkup(text, m_form.syntax);
  bool anyText = false;
  for (std::size_t k = 0; k < markup.lines.size(); ++k) {
    std::u16string units;
    Utf8ToUtf16(markup.lines[k], &units);
    if (units.size() > kMostLineUnits)
      return Fail(timing + 1 + k, cue->label, "a line of at most 255 UTF-16 code units");
    anyText = anyText || !IsBlank(markup.lines[k]);
    cue->lines.push_back(units);
  }
  if (!anyText) return Fail(timing + 1, cue->label, "some text besides markup");
  cue->italic = markup.italic;
  cue->bold = markup.bold;
  for (const std::string& what : markup.leftOut) Warn(what + " cannot be shown and was left out", *cue);
  return index;
}

void CueLines::Warn(const std::string& what, const SubtitleCue& cue) {
  AddWarning(what, Tally{0, cue.label, cue.line});
}

void CueLines::WarnFile(const std::string& what) { AddWarning(what, Tally{0, "", 0}); }

void CueLines::AddWarning(const std::string& what, const Tally& first) {
  auto [place, added] = m_warnings.try_emplace(what, first);
  if (added) m_order.push_back(what);
  ++place->second.cues;
}

std::vector<std::string> CueLines::Warnings() const {
  std::vector<std::string> out;
  for (const std::string& what : m_order) {
    const Tally& tally = m_warnings.at(what);
    std::string line = m_path.string() + ": " + what;
    if (!tally.firstLabel.empty())
      line += " (" + std::to_string(tally.cues) + (tally.cues == 1 ? " cue" : " cues") + ", the first " +
              tally.firstLabel + " at line " + std::to_string(tally.firstLine) + ")";
    out.push_back(line);
  }
  return out;
}

}  // namespace vesparo::render
