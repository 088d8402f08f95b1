/*
 * Splits a subtitle file into lines, reads timing lines and turns a cue's timing and text into a
 * filled SubtitleCue. FinishCue and FinishCueText both check the times first and then hand the
 * text to KeepText, which reads the markup and sets lines, style and place. Problems with a cue go
 * through Problem, which returns a failure in a strict read and otherwise counts a warning;
 * callers must pass a returned failure on. Warnings are tallied by their text until Warnings()
 * writes them out.
 */
#include "tools/title/files/subtitles/cue_lines.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "tools/common/utf8.h"
#include "tools/title/files/subtitles/cue_settings.h"

namespace vesparo::render {

namespace {

// Both limits are also written out in the messages of CheckTimes and KeepText, which must change
// with them.
constexpr std::size_t kMostLines = 1000;
constexpr std::size_t kMostLineUnits = 255;
constexpr const char* kReplacement = "\xEF\xBF\xBD";

std::vector<std::string> SplitLines(std::string_view text) {
  // Left in place, the byte-order mark would become part of the first line and spoil a match
  // there.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> lines;
  // A final line break leaves the text empty, so "a\r\nb\n" gives "a" and "b" and no empty third
  // line.
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF is passed as one break; taken as two, it would put a blank line after every line of
    // such a file.
    const std::size_t next = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return lines;
}

// Narrower than the std::isspace used by IsBlank and Trim, which also takes the vertical tab.
bool IsAsciiWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

void SkipWhite(const std::string& text, std::size_t* at) {
  while (*at < text.size() && IsAsciiWhite(text[*at])) ++*at;
}

// The ASCII digits at *at, passed over; false for none.
bool CollectDigits(const std::string& text, std::size_t* at, std::string* digits) {
  const std::size_t first = *at;
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') ++*at;
  *digits = text.substr(first, *at - first);
  // With no digits found, *at has not moved.
  return !digits->empty();
}

// A timestamp at *at, as the WebVTT parser collects one: "[H:]MM:SS.mmm", the hours given when the
// first field is not two digits below 60 or three fields follow; hours required where the form
// says, the marks before the milliseconds as it says.
bool CollectTimestamp(const std::string& text, std::size_t* at, const CueForm& form, double* seconds) {
  std::string first, second, third, millis;
  // Nine digits at most keep std::stol within a 32-bit long and the millisecond total within a
  // long long.
  if (!CollectDigits(text, at, &first) || first.size() > 9) return false;
  // "5", "005" and "60" can only be hours, so a third field must follow them; "05" may be minutes.
  const bool hours = first.size() != 2 || std::stol(first) > 59;
  if (*at >= text.size() || text[*at] != ':') return false;
  ++*at;
  if (!CollectDigits(text, at, &second) || second.size() != 2) return false;
  const bool threeFields = *at < text.size() && text[*at] == ':';
  if (hours || threeFields || !form.hoursOptional) {
    if (!threeFields) return false;
    ++*at;
    if (!CollectDigits(text, at, &third) || third.size() != 2) return false;
  } else {
    // Two fields were read as hours and minutes, so they move down a place: "01:02.500" becomes 0,
    // 01 and 02, which is 62.5 seconds.
    third = second;
    second = first;
    first = "0";
  }
  // std::strchr also finds the string's terminator, so without the test for NUL a NUL byte in the
  // line would pass as a mark.
  if (*at >= text.size() || text[*at] == '\0' || std::strchr(form.millisecondMarks, text[*at]) == nullptr) return false;
  ++*at;
  if (!CollectDigits(text, at, &millis) || millis.size() != 3) return false;
  // "01:02:03.500" gives 3723 whole seconds, so a total of 3723500 milliseconds and a result of
  // 3723.5.
  const long mm = std::stol(second), ss = std::stol(third);
  if (mm > 59 || ss > 59) return false;
  // Whole milliseconds first, so that a time reads the same wherever it stands.
  const long long total = ((std::stoll(first) * 60 + mm) * 60 + ss) * 1000 + std::stol(millis);
  *seconds = static_cast<double>(total) / 1000.0;
  return true;
}

// The length of the UTF-8 character at text[at], or 0 when the bytes there are not one.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and F5 upwards would lie beyond U+10FFFF, so these
  // are no lead bytes; nor are the continuation bytes 80 to BF.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
  // At least two bytes are known to be here. The second byte rules out what the lead alone cannot:
  // overlong forms after E0 and F0, surrogates after ED, and values over U+10FFFF after F4.
  const unsigned char next = byte(at + 1);
  if ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F) || (lead == 0xF0 && next < 0x90) ||
      (lead == 0xF4 && next > 0x8F))
    return 0;
  return length;
}

}  // namespace

// The order of the two times is not checked here; CheckTimes does that once the cue is finished.
std::optional<CueTiming> ReadTiming(const std::string& line, const CueForm& form) {
  CueTiming timing;
  std::size_t at = 0;
  SkipWhite(line, &at);
  if (!CollectTimestamp(line, &at, form, &timing.start)) return std::nullopt;
  SkipWhite(line, &at);
  // at is at most the line's size, so compare does not throw, and a remainder shorter than the
  // arrow simply differs.
  if (line.compare(at, 3, "-->") != 0) return std::nullopt;
  at += 3;
  SkipWhite(line, &at);
  if (!CollectTimestamp(line, &at, form, &timing.end)) return std::nullopt;
  timing.rest = Trim(line.substr(at));
  return timing;
}

// An empty line is blank too. Taking unsigned char keeps std::isspace defined for bytes above
// 0x7F.
bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string Trim(const std::string& text) {
  std::size_t first = 0, end = text.size();
  while (first < end && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (end > first && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(first, end - first);
}

// The text with each byte that is not part of a UTF-8 character, and each NUL, as U+FFFD.
std::string RepairUtf8(const std::string& line, bool* badBytes, bool* nul) {
  std::string repaired;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = CharacterLength(line, at);
    // NUL is a valid one-byte character to CharacterLength, so it needs its own test. The flags
    // are only ever set to true here; the caller must clear them first.
    if (length == 0 || line[at] == '\0') {
      *(length == 0 ? badBytes : nul) = true;
      repaired += kReplacement;
      // Going on by a single byte keeps a good character after a broken one: E2 82 41 gives two
      // U+FFFD and then "A".
      ++at;
    } else {
      repaired.append(line, at, length);
      at += length;
    }
  }
  return repaired;
}

std::string Quoted(const std::string& line) {
  bool badBytes = false, nul = false;
  const std::string text = RepairUtf8(line, &badBytes, &nul);
  // Repaired before the cut, so that Utf8Prefix gets whole characters. The 60 bytes are counted
  // before the dots, quotes and escapes are added.
  return "\"" + EscapeControls(text.size() > 60 ? Utf8Prefix(text, 60) + "..." : text) + "\"";
}

std::string EscapeControls(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as below 0x20
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

CueLines::CueLines(const std::string& text, std::filesystem::path path, const CueForm& form, bool strict)
    : m_lines(SplitLines(text)), m_path(std::move(path)), m_form(form), m_strict(strict) {}

// Lets a loop that runs to the next blank line stop at the end of the file as well.
bool CueLines::Blank(std::size_t index) const { return index >= m_lines.size() || IsBlank(m_lines[index]); }

// Builds the failure whether or not the read is strict; Problem is what looks at m_strict. The
// index counts from 0, the message's line from 1.
Failure CueLines::Fail(std::size_t index, const std::string& label, const std::string& expected) const {
  return Failure::BadInput(EscapeControls(m_path.string() + ":" + std::to_string(index + 1) + ": " +
                                          (label.empty() ? "" : label + ": ") + "expected " + expected));
}

Status CueLines::Problem(std::size_t index, const std::string& label, const std::string& expected,
                         const std::string& what) {
  if (m_strict) return Fail(index, label, expected);
  // The tally starts at 0 because AddWarning does the counting, for the first of a kind as for
  // later ones.
  AddWarning(what, Tally{0, label, static_cast<int>(index + 1)});
  return std::nullopt;
}

Status CueLines::DropCue(std::size_t index, const std::string& label, const std::string& expected,
                         const std::string& why) {
  // A strict read returns here, so m_dropped grows only in a lenient one.
  if (Status bad = Problem(index, label, expected, "cue dropped: " + why)) return bad;
  m_dropped.push_back(DroppedCue{label, static_cast<int>(index + 1), why});
  return std::nullopt;
}

Status CueLines::CheckText(std::size_t index, const std::string& label) {
  std::string& line = m_lines[index];
  bool badBytes = false, nul = false;
  std::string repaired = RepairUtf8(line, &badBytes, &nul);
  // A line with both faults is reported once, for its bytes.
  if (badBytes) {
    if (Status bad = Problem(index, label, "text in UTF-8", "bytes not in UTF-8 were shown as U+FFFD")) return bad;
  } else if (nul) {
    if (Status bad = Problem(index, label, "text without NUL", "NUL characters were shown as U+FFFD")) return bad;
  }
  // Stored back in m_lines, so Line() gives the repaired text from now on. A strict failure leaves
  // the line as it was.
  line = std::move(repaired);
  return std::nullopt;
}

Result<bool> CueLines::CheckTimes(std::size_t timing, const CueTiming& times, std::size_t lineCount, SubtitleCue* cue) {
  // Gives the failure in a strict read and false otherwise, so callers can tell a dropped cue from
  // an error.
  const auto drop = [&](const std::string& expected, const std::string& why) -> Result<bool> {
    if (Status bad = DropCue(timing, cue->label, expected, why)) return *bad;
    return false;
  };
  cue->start = times.start;
  cue->end = times.end;
  // Written as a negation so that equal times, and any NaN, are dropped as well. The checks run in
  // order and the first to fail names the reason.
  if (!(cue->end > cue->start)) return drop("an end time after the start time", "its end is not after its start");
  if (cue->start > kLatestCueStart) return drop("a start within 24 hours", "it starts after 24 hours");
  if (cue->end - cue->start > kLongestCue) return drop("a cue of at most an hour", "it lasts over an hour");
  if (lineCount == 0) return drop("the cue's text after its timing", "it has no text");
  if (lineCount > kMostLines) return drop("at most 1000 lines of text", "it has over 1000 lines");
  return true;
}

Result<bool> CueLines::FinishCue(std::size_t timing, const CueTiming& times, const std::vector<std::size_t>& text,
                                 SubtitleCue* cue) {
  const Result<bool> timed = CheckTimes(timing, times, text.size(), cue);
  // The failure must be tested before the value is read; either outcome goes to the caller
  // unchanged.
  if (!timed || !*timed) return timed;
  std::vector<std::string> raw;
  for (const std::size_t index : text) {
    // Comes after CheckTimes, so a cue dropped for its times adds no warnings about its text, and
    // before Line(), which then returns the repaired line.
    if (Status bad = CheckText(index, cue->label)) return *bad;
    raw.push_back(Line(index));
  }
  return KeepText(timing, times, raw, text, cue);
}

Result<bool> CueLines::FinishCueText(std::size_t timing, const CueTiming& times, const std::vector<std::string>& raw,
                                     SubtitleCue* cue) {
  const Result<bool> timed = CheckTimes(timing, times, raw.size(), cue);
  if (!timed || !*timed) return timed;
  // With no line indexes given, lineOf falls back to the timing line for each problem.
  return KeepText(timing, times, raw, {}, cue);
}

Result<bool> CueLines::KeepText(std::size_t timing, const CueTiming& times, const std::vector<std::string>& raw,
                                const std::vector<std::size_t>& text, SubtitleCue* cue) {
  const std::string& label = cue->label;
  const auto drop = [&](std::size_t index, const std::string& expected, const std::string& why) -> Result<bool> {
    if (Status bad = DropCue(index, label, expected, why)) return *bad;
    return false;
  };
  // The lines of a text that is not lines of the file (an SSA event's) are found at its timing.
  const auto lineOf = [&](std::size_t k) { return k < text.size() ? text[k] : timing; };
  const CueText markup = ReadCueMarkup(raw, m_form.syntax);
  bool anyText = false;
  std::vector<std::u16string> lines;
  for (std::size_t k = 0; k < markup.lines.size(); ++k) {
    std::u16string units;
    Utf8ToUtf16(markup.lines[k], &units);
    // Measured on the lines ReadCueMarkup returns, not the raw ones. A character beyond U+FFFF
    // takes two units.
    if (units.size() > kMostLineUnits)
      return drop(lineOf(k), "a line of at most 255 UTF-16 code units", "a line is over 255 UTF-16 code units");
    anyText = anyText || !IsBlank(markup.lines[k]);
    lines.push_back(std::move(units));
  }
  if (!anyText) return drop(lineOf(0), "some text besides markup", "it has no text besides markup");
  // cue->line counts from 1 and must be set by the caller, as 0 would wrap round here. The
  // warnings below point at this line, while drops point at the line at fault.
  const std::size_t first = static_cast<std::size_t>(cue->line - 1);
  // Settings are read only after the last check that can drop the cue, so a dropped cue gives no
  // warnings about them.
  if (m_form.syntax == CueSyntax::kWebVtt) {
    const CueSettings settings = ReadCueSettings(times.rest);
    cue->place = settings.place;
    cue->position = settings.position;
    for (const std::string& name : settings.unused) Warn("the cue setting \"" + name + "\" is not used", label, first);
    for (const std::string& setting : settings.unreadable)
      Warn("the cue setting " + Quoted(setting) + " cannot be read and was not used", label, first);
  } else if (!times.rest.empty()) {
    Warn(m_form.settingsWarning, label, first);
  }
  if (markup.alignment != 0) {
    // As on a numeric keypad: the row the top, middle or bottom, the column the left, centre or
    // right, which also aligns the lines. Without {\pos} a side is the safe area's.
    const int row = (markup.alignment - 1) / 3, column = (markup.alignment - 1) % 3;
    // Alignment 9 has row 2 and column 2: "top", anchorX 1.0, aligned right at x 0.95. Alignment 2
    // has row 0 and column 1, which leaves align and x alone. This replaces the place the settings
    // gave.
    cue->place = row == 2 ? "top" : row == 1 ? "center" : "";
    cue->position.anchorX = column * 0.5;
    if (column != 1) {
      cue->position.align = column == 0 ? Alignment::kLeft : Alignment::kRight;
      cue->position.x = column == 0 ? 0.05 : 0.95;
    }
  }
  if (markup.pos) {
    // {\pos(x,y)} is in the script's own coordinates, 384 x 288 for SRT; the point of the title it
    // places is {\an}'s (the middle of its bottom edge without one).
    const int alignment = markup.alignment != 0 ? markup.alignment : 2;
    const int row = (alignment - 1) / 3, column = (alignment - 1) % 3;
    // Runs after the alignment step, so the point replaces the x of 0.05 or 0.95 set there. In 384
    // x 288, a pos of (192,72) gives 0.5 and 0.25; points outside are moved to the edge.
    cue->position.x = std::clamp((*markup.pos)[0] / m_scriptWidth, 0.0, 1.0);
    cue->position.y = std::clamp((*markup.pos)[1] / m_scriptHeight, 0.0, 1.0);
    cue->position.anchorX = column * 0.5;
    // Rows count up from the bottom while anchorY grows downwards: row 0 gives 1.0, row 1 gives
    // 0.5 and row 2 gives 0.0.
    cue->position.anchorY = 1.0 - row * 0.5;
  }
  cue->lines = std::move(lines);
  cue->italic = markup.italic;
  cue->bold = markup.bold;
  for (const std::string& what : markup.leftOut) Warn(what + " cannot be shown and was left out", label, first);
  return true;
}

// Unlike Problem, this stays a warning in a strict read too.
void CueLines::Warn(const std::string& what, const std::string& label, std::size_t index) {
  AddWarning(what, Tally{0, label, static_cast<int>(index + 1)});
}

void CueLines::WarnFile(const std::string& what) { AddWarning(what, Tally{0, "", 0}); }

Status CueLines::CheckAnyCue(const Subtitles& subtitles) {
  if (!subtitles.cues.empty()) return std::nullopt;
  if (m_strict) return Failure::BadInput(EscapeControls(m_path.string() + ": expected at least one cue"));
  WarnFile("no cue");
  return std::nullopt;
}

void CueLines::AddWarning(const std::string& what, const Tally& first) {
  // try_emplace leaves an existing tally as it is, so the label and line stay those of the first.
  // The map sorts by text, so m_order keeps the order of first appearance.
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
    else if (tally.firstLine > 0 && tally.cues == 1)
      line += " (line " + std::to_string(tally.firstLine) + ")";
    else if (tally.firstLine > 0)
      line += " (" + std::to_string(tally.cues) + " times, the first at line " + std::to_string(tally.firstLine) + ")";
    // Escaped last, so that control characters in the path are covered along with those in the
    // message.
    out.push_back(EscapeControls(line));
  }
  return out;
}

}  // namespace vesparo::render
