/*
 * Reads the script in two passes over the same lines: the first looks for the coordinate size, the
 * second follows section headings and handles the events. A Format line sets the field names used
 * for the Dialogue lines after it, until another replaces them. Each Dialogue line is split by
 * those names, its times and text are converted, and the result goes to the shared CueLines, which
 * also gathers warnings and dropped cues. A failure from any step ends the read at once.
 */
#include "tools/title/files/subtitles/ssa_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "tools/title/files/subtitles/cue_lines.h"

namespace vesparo::render {

namespace {

constexpr CueForm kSsaForm{CueSyntax::kSsa, false, ".", "\"Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Text\"",
                           ""};

// The fields of an event when the section has no Format line.
constexpr const char* kDefaultFormat = "Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// text split at its first count - 1 commas, each part trimmed but the last (the event's text).
std::vector<std::string> Fields(const std::string& text, std::size_t count) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  // Stopping one short of count leaves later commas in the last field: with count 3, "a, b, c, d"
  // gives "a", "b" and " c, d".
  while (fields.size() + 1 < count) {
    const std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) break;
    fields.push_back(Trim(text.substr(from, comma - from)));
    from = comma + 1;
  }
  // Too few commas give fewer than count fields, which the caller detects by the size; the last
  // one is then trimmed like the others.
  fields.push_back(fields.size() + 1 < count ? Trim(text.substr(from)) : text.substr(from));
  return fields;
}

// "H:MM:SS.cc" (the fraction of a second in one to three digits) in seconds.
std::optional<double> SsaTime(const std::string& text) {
  std::size_t at = 0;
  // Takes up to most digits and moves at past them, so the calls below must run in the order of
  // the text.
  const auto number = [&](std::size_t least, std::size_t most, std::string* digits) {
    const std::size_t first = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - first < most) ++at;
    *digits = text.substr(first, at - first);
    return digits->size() >= least;
  };
  std::string hours, minutes, seconds, fraction;
  // The size test comes before text[at++], so a text that ends early is refused without reading
  // past it.
  if (!number(1, 2, &hours) || at >= text.size() || text[at++] != ':') return std::nullopt;
  if (!number(2, 2, &minutes) || at >= text.size() || text[at++] != ':') return std::nullopt;
  if (!number(2, 2, &seconds) || at >= text.size() || text[at++] != '.') return std::nullopt;
  if (!number(1, 3, &fraction) || at != text.size()) return std::nullopt;
  if (std::stoi(minutes) > 59 || std::stoi(seconds) > 59) return std::nullopt;
  // Dividing by ten once per digit gives the fraction its scale: "5" is 0.5, "50" is also 0.5 and
  // "05" is 0.05. So "0:01:02.50" comes to 60 + 2 + 0.5 = 62.5.
  double part = std::stoi(fraction);
  for (std::size_t k = 0; k < fraction.size(); ++k) part /= 10.0;
  return std::stoi(hours) * 3600.0 + std::stoi(minutes) * 60.0 + std::stoi(seconds) + part;
}

// An event's text as lines: \N breaks the line, \n is a space, \h a no-break space.
std::vector<std::string> EventLines(const std::string& text) {
  // Starting with one empty line means lines.back() is valid from the first character, and an
  // empty text gives one empty line.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Any other backslash is copied as it stands, which keeps blocks such as "{\an8}" whole for
    // the markup to be read later.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'N' || next == 'n' || next == 'h') {
        if (next == 'N') lines.emplace_back();
        lines.back() += next == 'n' ? " " : next == 'h' ? "\xC2\xA0" : "";
        ++i;
        continue;
      }
    }
    lines.back() += text[i];
  }
  return lines;
}

// Serves one call of Read, which moves the gathered subtitles out at its end.
class SsaReader {
 public:
  SsaReader(const std::string& text, const std::filesystem::path& path, bool strict)
      : m_lines(text, path, kSsaForm, strict) {}

  Result<Subtitles> Read() {
    // Done as a pass of its own, so the size is set before the first event even when [Script Info]
    // comes after [Events].
    ReadScriptSize();
    std::string section;
    // Holds until a Format line in [Events] replaces it.
    SetFormat(kDefaultFormat);
    int events = 0;
    for (std::size_t index = 0; index < m_lines.Count(); ++index) {
      const std::string line = Trim(m_lines.Line(index));
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        section = Lower(line);
        continue;
      }
      if (section != "[events]") continue;
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string key = Lower(Trim(line.substr(0, colon)));
      if (key == "format") SetFormat(line.substr(colon + 1));
      if (key != "dialogue") continue;  // comments, pictures, sounds, commands
      // The number goes up for dropped events too, so "event 3" is the third Dialogue line in the
      // file, not the third cue kept.
      if (Status bad = Event(index, ++events)) return *bad;
    }
    if (Status bad = m_lines.CheckAnyCue(m_subtitles)) return *bad;
    // With no cue kept there is no text whose style could be replaced, so the warning is left out.
    if (!m_subtitles.cues.empty())
      m_lines.WarnFile("the file's styles (fonts, colours, margins) are replaced by --style");
    // Collected after the styles warning so that it is among them.
    m_subtitles.warnings = m_lines.Warnings();
    m_subtitles.dropped = m_lines.Dropped();
    return std::move(m_subtitles);
  }

 private:
  // PlayResX and PlayResY of [Script Info]; one alone gives the other at 4:3, as players take it.
  void ReadScriptSize() {
    double width = 0.0, height = 0.0;
    bool info = false;
    for (std::size_t index = 0; index < m_lines.Count(); ++index) {
      const std::string line = Trim(m_lines.Line(index));
      // Any line that starts with '[' ends the section before it, so these keys count only under
      // [Script Info].
      if (!line.empty() && line.front() == '[') info = Lower(line) == "[script info]";
      if (!info) continue;
      const std::string key = Lower(line.substr(0, line.find(':')));
      if (key != "playresx" && key != "playresy") continue;
      const std::string value = Trim(line.substr(line.find(':') + 1));
      // At most six digits, so std::stoi cannot overflow; a value that fails here leaves an
      // earlier one in place.
      if (value.empty() || value.size() > 6 ||
          !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
        continue;
      (key == "playresx" ? width : height) = std::stoi(value);
    }
    // Zero stands for not given. A width of 384 alone gives a height of 288, and a height of 288
    // alone gives a width of 384; with neither, no size is set.
    if (width > 0 && height <= 0) height = width * 3.0 / 4.0;
    if (height > 0 && width <= 0) width = height * 4.0 / 3.0;
    if (width > 0 && height > 0) m_lines.SetScriptSize(width, height);
  }

  void SetFormat(const std::string& format) {
    m_format.clear();
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = format.find(',', from);
      // With no comma left, the length is npos and substr takes the rest. At least one name is
      // therefore stored, even for an empty format.
      m_format.push_back(Lower(Trim(format.substr(from, comma == std::string::npos ? comma : comma - from))));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }

  // Names are stored in lower case, so name must be too; if a name occurs twice, the first is
  // used.
  std::optional<std::size_t> FieldIndex(const char* name) const {
    const auto found = std::find(m_format.begin(), m_format.end(), name);
    if (found == m_format.end()) return std::nullopt;
    return static_cast<std::size_t>(found - m_format.begin());
  }

  // The Dialogue event at index, its fields after the colon: a cue, or dropped.
  Status Event(std::size_t index, int number) {
    SubtitleCue cue;
    cue.label = "event " + std::to_string(number);
    cue.line = static_cast<int>(index + 1);
    if (Status bad = m_lines.CheckText(index, cue.label)) return bad;
    const std::string& line = m_lines.Line(index);
    // Read has already found a colon in this line. The first one ends the key, so colons in the
    // times and the text are untouched.
    const std::string rest = line.substr(line.find(':') + 1);
    const std::optional<std::size_t> start = FieldIndex("start"), end = FieldIndex("end"), text = FieldIndex("text");
    if (!start || !end || !text)
      return m_lines.DropCue(index, cue.label, "a Format line with Start, End and Text",
                             "the Format line has no Start, End or Text");
    const std::vector<std::string> fields = Fields(rest, m_format.size());
    // Past this check there is one field for each name, so an index from FieldIndex is valid in
    // fields.
    if (fields.size() < m_format.size())
      return m_lines.DropCue(index, cue.label,
                             "the " + std::to_string(m_format.size()) + " fields of the Format line, found " +
                                 std::to_string(fields.size()),
                             "it has fewer fields than the Format line");
    const std::optional<double> from = SsaTime(fields[*start]), to = SsaTime(fields[*end]);
    if (!from || !to)
      return m_lines.DropCue(index, cue.label,
                             "times as \"0:00:01.00\", found " + Quoted(fields[*from ? *end : *start]),
                             "its times cannot be read");
    // Only a warning: the event is still read, without its effect.
    if (const std::optional<std::size_t> effect = FieldIndex("effect"); effect && !fields[*effect].empty())
      m_lines.Warn("event effects (Karaoke, Scroll up, Banner) are not used", cue.label, index);
    CueTiming times;
    times.start = *from;
    times.end = *to;
    const Result<bool> kept = m_lines.FinishCueText(index, times, EventLines(fields[*text]), &cue);
    if (!kept) return kept.Error();
    // A false result is no failure: the cue is left out and reading goes on with the next event.
    if (*kept) m_subtitles.cues.push_back(std::move(cue));
    return {};
  }

  // Holds the file's lines and gathers warnings and dropped cues until Read copies them into
  // m_subtitles.
  CueLines m_lines;
  Subtitles m_subtitles;
  std::vector<std::string> m_format;  // the event fields' names, in lower case
};

}  // namespace

// Each call makes its own reader, so no format, count or warning passes from one file to the next.
Result<Subtitles> ParseSsa(const std::string& text, const std::filesystem::path& path, bool strict) {
  return SsaReader(text, path, strict).Read();
}

}  // namespace vesparo::render
