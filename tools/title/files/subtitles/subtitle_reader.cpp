/*
 * Parses SRT and WebVTT text into cues, line by line; the first malformed line throws a
 * TitleFileError naming file and line, so no partial result comes back. Both parsers walk a shared
 * Reader by line index: they find where a cue begins and name it, then ReadCue checks its timing
 * and text and returns the index where the walk goes on. What is read but not used is tallied in
 * the Reader as warnings, which the parser copies into its result once all lines are done.
 */
#include "tools/title/files/subtitles/subtitle_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/common/utf8.h"
#include "tools/title/files/subtitles/cue_markup.h"
#include "tools/title/files/title_file.h"

namespace vesparo::render {

namespace {

constexpr std::size_t kMostLines = 1000;
// Counted in UTF-16 code units, so a character outside the Basic Multilingual Plane takes two of
// them.
constexpr std::size_t kMostLineUnits = 255;

// Empty lines are kept, so that index + 1 is the line number in the file. A final line break adds
// no line: "a\r\nb\n" gives "a" and "b".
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

// An empty line is blank too, since all_of holds for an empty range.
bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string Trim(const std::string& text) {
  std::size_t first = 0, end = text.size();
  while (first < end && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (end > first && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(first, end - first);
}

// A line as it may appear in a message: at most 60 bytes, cut between characters, quoted.
std::string Quoted(const std::string& line) {
  return "\"" + (line.size() > 60 ? Utf8Prefix(line, 60) + "..." : line) + "\"";
}

// Holds the lines of one file and the warnings gathered while a parser walks them. Indexes count
// from 0, messages from 1. Problems leave by exception through Fail, so callers need no check
// after a call.
class Reader {
 public:
  Reader(const std::string& bytes, const std::filesystem::path& path, CueSyntax syntax)
      : m_lines(SplitLines(bytes)), m_path(path), m_syntax(syntax) {}

  // Index 4 with the label "cue 2" gives "FILE:5: cue 2: expected ...". An empty label is left
  // out, for problems outside cues.
  [[noreturn]] void Fail(std::size_t index, const std::string& label, const std::string& expected) const {
    throw TitleFileError(m_path.string() + ":" + std::to_string(index + 1) + ": " +
                         (label.empty() ? "" : label + ": ") + "expected " + expected);
  }
  std::size_t Count() const { return m_lines.size(); }
  const std::string& Line(std::size_t index) const { return m_lines[index]; }
  // Past the last line counts as blank, so loops that run to a blank line also stop at the end of
  // the file.
  bool Blank(std::size_t index) const { return index >= m_lines.size() || IsBlank(m_lines[index]); }
  void CheckUtf8(std::size_t index, const std::string& label) const {
    std::u16string ignored;
    if (!Utf8ToUtf16(m_lines[index], &ignored)) Fail(index, label, "text in UTF-8");
  }

  // "[H:]MM:SS.mmm" (SRT: "H:MM:SS,mmm", a full stop also taken) in seconds.
  bool Timestamp(const std::string& text, double* seconds) const {
    // "01:02:03,500" splits at the colons into "01", "02" and "03,500", the last of which is split
    // again at its mark. That makes 3723500 ms, or 3723.5 seconds.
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
    const bool hoursOptional = m_syntax == CueSyntax::kWebVtt;
    if (fields.size() != 3 && !(hoursOptional && fields.size() == 2)) return false;
    const std::string last = fields.back();
    const std::size_t mark = last.find_first_of(m_syntax == CueSyntax::kSrt ? ",." : ".");
    // The last field must be two characters, the mark and three more; a missing mark gives npos
    // and fails here as well.
    if (mark != 2 || last.size() != 6) return false;
    fields.back() = last.substr(0, 2);
    const std::string millis = last.substr(3);
    // Checking digits and length first keeps signs and spaces out and means std::stol below cannot
    // throw. Hours of up to six digits fit a 32-bit long, and the sum is then done in long long.
    auto digits = [](const std::string& s, std::size_t least, std::size_t most) {
      return s.size() >= least && s.size() <= most &&
             std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(millis, 3, 3)) return false;
    // The minutes are field 1 when hours are given and field 0 when they are not; the seconds
    // follow them.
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
  bool Timing(const std::string& line, double* start, double* end, std::string* rest) const {
    const std::size_t arrow = line.find("-->");
    if (arrow == std::string::npos) return false;
    const std::string after = line.substr(arrow + 3);
    const std::size_t endFirst = after.find_first_not_of(" \t");
    // The arrow needs a space or tab on both sides: 0 here means that the end time touches it, and
    // the test on before covers the other side.
    if (endFirst == std::string::npos || endFirst == 0) return false;
    const std::size_t endLast = after.find_first_of(" \t", endFirst);
    const std::string before = line.substr(0, arrow);
    if (before.empty() || (before.back() != ' ' && before.back() != '\t')) return false;
    *rest = endLast == std::string::npos ? "" : Trim(after.substr(endLast));
    // When nothing follows the end time, endLast is npos and the count is simply cut to the length
    // of the string. *start may be set even when the end time fails, so the outputs count only on
    // true.
    return Timestamp(Trim(before), start) && Timestamp(after.substr(endFirst, endLast - endFirst), end);
  }

  // Reads the timing line at index and the text lines after it into *cue; returns the index past
  // the cue.
  std::size_t ReadCue(std::size_t index, SubtitleCue* cue, const char* timingForm) {
    // The line wanted may lie past the end of the file, so the message points to the line before
    // it. Both parsers pass an index of at least 1, which keeps index - 1 from wrapping.
    if (index >= Count() || Blank(index))
      Fail(index - 1, cue->label, "a timing line " + std::string(timingForm) + " next");
    CheckUtf8(index, cue->label);
    std::string rest;
    if (!Timing(Line(index), &cue->start, &cue->end, &rest))
      Fail(index, cue->label, "a timing line " + std::string(timingForm) + ", found " + Quoted(Line(index)));
    // Equal times are refused as well, which keeps start < end for every cue returned. The two
    // limits below are inclusive: a start at exactly 86400 seconds passes.
    if (!(cue->end > cue->start)) Fail(index, cue->label, "an end time after the start time");
    if (cue->start > kLatestCueStart) Fail(index, cue->label, "a start within 24 hours");
    if (cue->end - cue->start > kLongestCue) Fail(index, cue->label, "a cue of at most an hour");
    if (!rest.empty())
      Warn(m_syntax == CueSyntax::kSrt ? "positions after the times are not used (the style places every cue)"
                                       : "cue settings are not used (the style places every cue)",
           *cue);
    // index moves on through the text, while later messages still need the place of the timing
    // line.
    const std::size_t timing = index;
    std::vector<std::string> text;
    for (++index; index < Count() && !Blank(index); ++index) {
      CheckUtf8(index, cue->label);
      // An arrow inside the text means the blank line between two cues is missing; read on, the
      // next cue would become text of this one.
      if (Line(index).find("-->") != std::string::npos)
        Fail(index, cue->label, "a blank line before the next cue's timing");
      if (Line(index).find('\0') != std::string::npos) Fail(index, cue->label, "text without NUL");
      text.push_back(Line(index));
    }
    if (text.empty()) Fail(timing, cue->label, "the cue's text after its timing");
    if (text.size() > kMostLines) Fail(timing, cue->label, "at most 1000 lines of text");
    // The length limit applies to the lines that come back from here, not to the raw ones. Line k
    // of them is reported at timing + 1 + k, the first text line being the one after the timing.
    const CueText markup = ReadCueMarkup(text, m_syntax);
    bool anyText = false;
    for (std::size_t k = 0; k < markup.lines.size(); ++k) {
      std::u16string units;
      Utf8ToUtf16(markup.lines[k], &units);
      if (units.size() > kMostLineUnits) Fail(timing + 1 + k, cue->label, "a line of at most 255 UTF-16 code units");
      anyText = anyText || !IsBlank(markup.lines[k]);
      cue->lines.push_back(units);
    }
    // Lines left blank by removing markup are kept among the others, but at least one must hold
    // more than white space.
    if (!anyText) Fail(timing + 1, cue->label, "some text besides markup");
    cue->italic = markup.italic;
    cue->bold = markup.bold;
    for (const std::string& what : markup.leftOut) Warn(what + " cannot be shown and was left out", *cue);
    return index;
  }

  // One warning per kind, with the number of cues and the first of them.
  void Warn(const std::string& what, const SubtitleCue& cue) {
    // try_emplace leaves an existing tally alone, so the label and line stay those of the first
    // cue, and the count starts at 0 because the increment below runs for new and old entries
    // alike. The message is the key: wording that differed from cue to cue would give a warning
    // for each.
    auto [place, added] = m_warnings.try_emplace(what, Tally{0, cue.label, cue.line, m_order.size()});
    if (added) m_order.push_back(what);
    ++place->second.cues;
  }
  void WarnFile(const std::string& what) {
    // The empty label marks a warning about the file, which Warnings then prints without a cue
    // count.
    auto [place, added] = m_warnings.try_emplace(what, Tally{0, "", 0, m_order.size()});
    if (added) m_order.push_back(what);
    ++place->second.cues;
  }
  std::vector<std::string> Warnings() const {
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

 private:
  struct Tally {
    int cues;
    std::string firstLabel;
    int firstLine;
    std::size_t order;
  };
  std::vector<std::string> m_lines;
  // A reference, so the path must outlive the Reader; the parsers keep theirs as a local within
  // the call that received the path.
  const std::filesystem::path& m_path;
  CueSyntax m_syntax;
  std::map<std::string, Tally> m_warnings;
  std::vector<std::string> m_order;
};

// At most nine digits, so that std::stol on the text stays in range even where long has 32 bits.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// A WebVTT block that starts with keyword: the keyword alone, or followed by a space or tab.
bool StartsBlock(const std::string& line, const std::string& keyword) {
  // A line shorter than the keyword already fails the comparison, so the index after it is valid
  // when reached. "NOTE x" matches, "NOTES" does not.
  return line.compare(0, keyword.size(), keyword) == 0 &&
         (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '\t');
}

}  // namespace

// Each cue is a number line, a timing line and text up to a blank line. The numbers serve only as
// labels: order, gaps and repeats are not checked. Text without any cue gives an empty result, not
// a failure.
Subtitles ParseSrt(const std::string& bytes, const std::filesystem::path& path) {
  Reader reader(bytes, path, CueSyntax::kSrt);
  Subtitles subtitles;
  std::string previous;
  // No step in the loop header: a blank line advances by one, a cue by as much as ReadCue
  // consumed.
  for (std::size_t index = 0; index < reader.Count();) {
    if (reader.Blank(index)) {
      ++index;
      continue;
    }
    SubtitleCue cue;
    cue.line = static_cast<int>(index + 1);
    // The cue has no number yet, so a message places it by the one before, as in "the cue after
    // cue 7".
    reader.CheckUtf8(index, previous.empty() ? "the first cue" : "the cue after " + previous);
    const std::string number = Trim(reader.Line(index));
    if (!AllDigits(number))
      reader.Fail(index, previous.empty() ? "the first cue" : "the cue after " + previous,
                  "the cue's number, found " + Quoted(reader.Line(index)));
    // The label takes the number's value, so "007" becomes "cue 7".
    cue.label = "cue " + std::to_string(std::stol(number));
    index = reader.ReadCue(index + 1, &cue, "\"00:00:01,000 --> 00:00:02,500\"");
    previous = cue.label;
    subtitles.cues.push_back(std::move(cue));
  }
  subtitles.warnings = reader.Warnings();
  return subtitles;
}

// After the header, each block is either a NOTE, STYLE or REGION block, passed over to its blank
// line, or a cue. Unlike SRT, empty text is a failure, because the signature is required.
Subtitles ParseWebVtt(const std::string& bytes, const std::filesystem::path& path) {
  Reader reader(bytes, path, CueSyntax::kWebVtt);
  Subtitles subtitles;
  if (reader.Count() == 0 || !StartsBlock(reader.Line(0), "WEBVTT"))
    reader.Fail(0, "", "\"WEBVTT\" at the start of the file");
  std::size_t index = 0;
  // Starts at the signature line itself, so an arrow there is refused too.
  for (; !reader.Blank(index); ++index) {
    reader.CheckUtf8(index, "");
    if (reader.Line(index).find("-->") != std::string::npos)
      reader.Fail(index, "", "a blank line between the WEBVTT header and the first cue");
  }
  // Counts cues only; the blocks passed over do not shift the numbering.
  int ordinal = 0;
  while (index < reader.Count()) {
    if (reader.Blank(index)) {
      ++index;
      continue;
    }
    reader.CheckUtf8(index, "");
    // Stays valid while index moves on, as the Reader's lines do not change after construction;
    // the message below still takes the block's keyword from it.
    const std::string& first = reader.Line(index);
    const bool note = StartsBlock(first, "NOTE");
    if (note || StartsBlock(first, "STYLE") || StartsBlock(first, "REGION")) {
      if (!note) reader.WarnFile("STYLE and REGION blocks are not used (the style file sets the look)");
      for (; !reader.Blank(index); ++index) {
        reader.CheckUtf8(index, "");
        if (reader.Line(index).find("-->") != std::string::npos)
          reader.Fail(index, "", "a blank line after the " + first.substr(0, first.find_first_of(" \t")) + " block");
      }
      continue;
    }
    SubtitleCue cue;
    cue.line = static_cast<int>(index + 1);
    cue.label = "cue " + std::to_string(++ordinal);
    // A first line without an arrow is the cue's identifier, and the timing must come next. An
    // identifier "intro" on the second cue gives the label cue 2 ("intro").
    if (first.find("-->") == std::string::npos) {
      cue.label += " (" + Quoted(Trim(first)) + ")";
      ++index;
    }
    index = reader.ReadCue(index, &cue, "\"00:01.000 --> 00:02.500\"");
    subtitles.cues.push_back(std::move(cue));
  }
  subtitles.warnings = reader.Warnings();
  return subtitles;
}

// The extension is checked before the file is opened, so a wrong one is reported even if the file
// does not exist.
Subtitles ReadSubtitleFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".srt" && extension != ".vtt")
    throw TitleFileError(path.string() + ": expected a subtitle file ending in .srt or .vtt");
  // Binary mode keeps the bytes as they are; SplitLines deals with "\r\n" on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TitleFileError(path.string() + ": cannot be read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw TitleFileError(path.string() + ": cannot be read");
  return extension == ".srt" ? ParseSrt(bytes.str(), path) : ParseWebVtt(bytes.str(), path);
}

}  // namespace vesparo::render
