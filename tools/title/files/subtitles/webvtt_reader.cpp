#include "tools/title/files/subtitles/webvtt_reader.h"

#include <utility>

#include "tools/title/files/subtitles/cue_lines.h"

namespace vesparo::render {

namespace {

constexpr CueForm kWebVttForm{CueSyntax::kWebVtt, true, ".", "\"00:01.000 --> 00:02.500\"",
                              "cue settings are not used (the style places every cue)"};

// A block that starts with keyword: the keyword alone, or followed by a space or tab.
bool StartsBlock(const std::string& line, const std::string& keyword) {
  return line.compare(0, keyword.size(), keyword) == 0 &&
         (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '\t');
}

// The keyword alone, but for white space after it (a style sheet or region block's first line).
bool OnlyKeyword(const std::string& line, const std::string& keyword) {
  return line.compare(0, keyword.size(), keyword) == 0 && IsBlank(line.substr(keyword.size()));
}

bool HasArrow(const std::string& line) { return line.find("-->") != std::string::npos; }

// The WebVTT parser's loop over blocks: a block ends at an empty line, or before a line with
// "-->" that cannot be its timing line (which then starts the next block). A block with a timing
// line in its first or second line is a cue, the line before it its identifier; any other block is
// a comment, a style sheet, a region or nothing, and none of them shows.
class WebVttReader {
 public:
  WebVttReader(const std::string& text, const std::filesystem::path& path, bool strict)
      : m_lines(text, path, kWebVttForm, strict) {}

  Result<Subtitles> Read() {
    // An empty file holds no cue, whatever it was meant to be.
    bool empty = true;
    for (std::size_t k = 0; k < m_lines.Count() && empty; ++k) empty = m_lines.Blank(k);
    if (empty) {
      if (Status bad = m_lines.CheckAnyCue(m_subtitles)) return *bad;
      m_subtitles.warnings = m_lines.Warnings();
      return std::move(m_subtitles);
    }
    if (!StartsBlock(m_lines.Line(0), "WEBVTT")) return m_lines.Fail(0, "", "\"WEBVTT\" at the start of the file");
    if (Status bad = m_lines.CheckText(0, "")) return *bad;
    // The parser takes the first line whole, "-->" and all; read strictly it is no timing line.
    if (m_lines.Strict() && HasArrow(m_lines.Line(0)))
      return m_lines.Fail(0, "", "a blank line between the WEBVTT header and the first cue");
    std::size_t index = 1;
    if (index < m_lines.Count() && !m_lines.Line(index).empty()) {
      Result<std::size_t> past = Header(index);
      if (!past) return past.Error();
      index = *past;
    }
    while (index < m_lines.Count()) {
      if (m_lines.Line(index).empty()) {
        ++index;
        continue;
      }
      Result<std::size_t> past = Block(index);
      if (!past) return past.Error();
      index = *past;
    }
    if (Status bad = m_lines.CheckAnyCue(m_subtitles)) return *bad;
    m_subtitles.warnings = m_lines.Warnings();
    m_subtitles.dropped = m_lines.Dropped();
    return std::move(m_subtitles);
  }

 private:
  // The header's lines after "WEBVTT", up to an empty line or a line with "-->".
  Result<std::size_t> Header(std::size_t index) {
    for (; index < m_lines.Count() && !m_lines.Line(index).empty(); ++index) {
      if (Status bad = m_lines.CheckText(index, "")) return *bad;
      if (HasArrow(m_lines.Line(index))) {
        if (Status bad = m_lines.Problem(index, "", "a blank line between the WEBVTT header and the first cue",
                                         "no blank line between the WEBVTT header and the first cue"))
          return *bad;
        break;
      }
    }
    return index;
  }

  // The block at index, its first line not empty: the index past it.
  Result<std::size_t> Block(std::size_t first) {
    const std::string& opening = m_lines.Line(first);
    const bool note = StartsBlock(opening, "NOTE");
    std::optional<std::size_t> timing;
    std::size_t index = first;
    for (; index < m_lines.Count() && !m_lines.Line(index).empty(); ++index) {
      const std::size_t count = index - first + 1;
      if (HasArrow(m_lines.Line(index))) {
        if (!timing && count <= 2) {
          timing = index;
          continue;
        }
        // Before a line with "-->" the block ends without a blank line.
        if (note && !timing) {
          if (Status bad = m_lines.Problem(index, "", "a blank line after the NOTE block",
                                           "a NOTE block runs into a cue without a blank line"))
            return *bad;
        } else if (timing) {
          if (Status bad = m_lines.Problem(index, Label(first, *timing), "a blank line before the next cue's timing",
                                           "no blank line before the next cue"))
            return *bad;
        }
        break;
      }
    }
    if (!timing) return NotACue(first, index);
    if (note) {
      if (Status bad = m_lines.Problem(*timing, "", "a blank line after the NOTE block",
                                       "a NOTE block runs into a cue without a blank line"))
        return *bad;
    }
    SubtitleCue cue;
    cue.line = static_cast<int>(first + 1);
    cue.label = Label(first, *timing);
    ++m_ordinal;
    for (std::size_t k = first; k <= *timing; ++k)
      if (Status bad = m_lines.CheckText(k, cue.label)) return *bad;
    const std::optional<CueTiming> times = ReadTiming(m_lines.Line(*timing), kWebVttForm);
    if (!times) {
      if (Status bad = m_lines.DropCue(
              *timing, cue.label,
              "a timing line " + std::string(kWebVttForm.timingExample) + ", found " + Quoted(m_lines.Line(*timing)),
              "its timing line cannot be read"))
        return *bad;
      return index;
    }
    std::vector<std::size_t> text;
    for (std::size_t k = *timing + 1; k < index; ++k) text.push_back(k);
    // Lines of only white space at the end show nothing.
    while (!text.empty() && IsBlank(m_lines.Line(text.back()))) text.pop_back();
    const Result<bool> kept = m_lines.FinishCue(*timing, *times, text, &cue);
    if (!kept) return kept.Error();
    if (*kept) m_subtitles.cues.push_back(std::move(cue));
    m_seenCue = true;
    return index;
  }

  // A cue is named by its place among the cues and its identifier, if it has one.
  std::string Label(std::size_t first, std::size_t timing) const {
    std::string label = "cue " + std::to_string(m_ordinal + 1);
    if (timing > first) label += " (" + Quoted(Trim(m_lines.Line(first))) + ")";
    return label;
  }

  // A block without a timing line, lines first .. end - 1: passed over.
  Result<std::size_t> NotACue(std::size_t first, std::size_t end) {
    for (std::size_t k = first; k < end; ++k)
      if (Status bad = m_lines.CheckText(k, "")) return *bad;
    const std::string& opening = m_lines.Line(first);
    if (StartsBlock(opening, "NOTE")) return end;
    const bool sheet =
        !m_seenCue && end - first >= 2 && (OnlyKeyword(opening, "STYLE") || OnlyKeyword(opening, "REGION"));
    if (sheet) {
      m_lines.WarnFile("STYLE and REGION blocks are not used (the style file sets the look)");
      return end;
    }
    const std::string label = "cue " + std::to_string(m_ordinal + 1) + " (" + Quoted(Trim(opening)) + ")";
    if (m_lines.Strict())
      return m_lines.Fail(end - first >= 2 ? first + 1 : first, label,
                          "a timing line " + std::string(kWebVttForm.timingExample));
    m_lines.Problem(first, "", "", "a block without a timing line was skipped");
    return end;
  }

  CueLines m_lines;
  Subtitles m_subtitles;
  int m_ordinal = 0;
  bool m_seenCue = false;
};

}  // namespace

Result<Subtitles> ParseWebVtt(const std::string& text, const std::filesystem::path& path, bool strict) {
  return WebVttReader(text, path, strict).Read();
}

}  // namespace vesparo::render
