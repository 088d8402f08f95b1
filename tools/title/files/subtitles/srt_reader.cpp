#include "tools/title/files/subtitles/srt_reader.h"

#include <algorithm>
#include <utility>

#include "tools/title/files/subtitles/cue_lines.h"

namespace vesparo::render {

namespace {

// A full stop before the milliseconds is taken as well as the comma.
constexpr CueForm kSrtForm{CueSyntax::kSrt, false, ",.", "\"00:00:01,000 --> 00:00:02,500\"",
                           "positions after the times are not used (the style places every cue)"};

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool HasArrow(const std::string& line) { return line.find("-->") != std::string::npos; }

// SRT as its readers take it: a cue starts at every line that reads as a timing line, with the
// number on the line before it when there is one; the numbers themselves are only names.
class SrtReader {
 public:
  SrtReader(const std::string& text, const std::filesystem::path& path, bool strict)
      : m_lines(text, path, kSrtForm, strict) {}

  Result<Subtitles> Read() {
    for (std::size_t index = 0; index < m_lines.Count();) {
      if (m_lines.Blank(index)) {
        ++index;
        continue;
      }
      Result<std::size_t> next = Block(index);
      if (!next) return next.Error();
      index = *next;
    }
    if (Status bad = m_lines.CheckAnyCue(m_subtitles)) return *bad;
    m_subtitles.warnings = m_lines.Warnings();
    m_subtitles.dropped = m_lines.Dropped();
    return std::move(m_subtitles);
  }

 private:
  bool Number(std::size_t index) const { return index < m_lines.Count() && AllDigits(Trim(m_lines.Line(index))); }
  bool Timing(std::size_t index) const {
    return index < m_lines.Count() && ReadTiming(m_lines.Line(index), kSrtForm).has_value();
  }
  // Where a cue starts without a blank line before it: a timing line, or a number before one.
  bool StartsCue(std::size_t index) const { return Timing(index) || (Number(index) && Timing(index + 1)); }
  // Until its number is read, a cue is named by the one before it.
  std::string Unnumbered() const { return m_previous.empty() ? "the first cue" : "the cue after " + m_previous; }

  // Passes over lines up to a blank one or the start of a cue.
  std::size_t Skip(std::size_t index) const {
    while (!m_lines.Blank(index) && !StartsCue(index)) ++index;
    return index;
  }

  // The block of lines at index, not blank: a cue, a cue with a bad timing line, or stray lines.
  // The index past it.
  Result<std::size_t> Block(std::size_t index) {
    if (Status bad = m_lines.CheckText(index, Unnumbered())) return *bad;
    const bool numbered = Number(index) && index + 1 < m_lines.Count() && !m_lines.Blank(index + 1);
    const std::size_t timing = numbered ? index + 1 : index;
    SubtitleCue cue;
    cue.line = static_cast<int>(index + 1);
    if (numbered) {
      cue.label = "cue " + std::to_string(std::stol(Trim(m_lines.Line(index))));
      if (Status bad = m_lines.CheckText(timing, cue.label)) return *bad;
    } else if (HasArrow(m_lines.Line(index))) {
      if (m_lines.Strict())
        return m_lines.Fail(index, Unnumbered(), "the cue's number, found " + Quoted(m_lines.Line(index)));
      cue.label = "unnumbered cue";
      m_lines.Warn("a cue without a number was read", cue.label, index);
    } else if (Number(index)) {
      const std::string label = "cue " + std::to_string(std::stol(Trim(m_lines.Line(index))));
      if (m_lines.Strict())
        return m_lines.Fail(index, label, "a timing line " + std::string(kSrtForm.timingExample) + " next");
      m_lines.Problem(index, "", "", "a number without a timing line was skipped");
      return index + 1;
    } else {
      if (m_lines.Strict())
        return m_lines.Fail(index, Unnumbered(), "the cue's number, found " + Quoted(m_lines.Line(index)));
      m_lines.Problem(index, "", "", "lines outside any cue were skipped");
      return Skip(index + 1);
    }
    const std::optional<CueTiming> times = ReadTiming(m_lines.Line(timing), kSrtForm);
    if (!times) {
      if (Status bad = m_lines.DropCue(
              timing, cue.label,
              "a timing line " + std::string(kSrtForm.timingExample) + ", found " + Quoted(m_lines.Line(timing)),
              "its timing line cannot be read"))
        return *bad;
      m_previous = cue.label;
      return Skip(timing + 1);
    }
    std::vector<std::size_t> text;
    std::size_t next = timing + 1;
    for (; !m_lines.Blank(next) && !StartsCue(next); ++next) {
      if (HasArrow(m_lines.Line(next)))
        if (Status bad = m_lines.Problem(next, cue.label, "a blank line before the next cue's timing",
                                         "a line with \"-->\" that is no timing line was kept as text"))
          return *bad;
      text.push_back(next);
    }
    if (!m_lines.Blank(next)) {
      const std::size_t nextTiming = Timing(next) ? next : next + 1;
      if (Status bad = m_lines.Problem(nextTiming, cue.label, "a blank line before the next cue's timing",
                                       "no blank line before the next cue"))
        return *bad;
    }
    const Result<bool> kept = m_lines.FinishCue(timing, *times, text, &cue);
    if (!kept) return kept.Error();
    m_previous = cue.label;
    if (*kept) m_subtitles.cues.push_back(std::move(cue));
    return next;
  }

  CueLines m_lines;
  Subtitles m_subtitles;
  std::string m_previous;
};

}  // namespace

Result<Subtitles> ParseSrt(const std::string& text, const std::filesystem::path& path, bool strict) {
  return SrtReader(text, path, strict).Read();
}

}  // namespace vesparo::render
