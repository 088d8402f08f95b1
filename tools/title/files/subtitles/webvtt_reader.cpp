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

// Passes over a block that is not a cue (the header, NOTE, STYLE, REGION) up to the blank line
// after it; a timing line inside it is refused, expecting what expected says. The index past it.
Result<std::size_t> PassBlock(const CueLines& lines, std::size_t index, const std::string& expected) {
  for (; !lines.Blank(index); ++index) {
    if (Status bad = lines.CheckUtf8(index, "")) return *bad;
    if (lines.Line(index).find("-->") != std::string::npos) return lines.Fail(index, "", expected);
  }
  return index;
}

}  // namespace

Result<Subtitles> ParseWebVtt(const std::string& bytes, const std::filesystem::path& path) {
  CueLines lines(bytes, path, kWebVttForm);
  Subtitles subtitles;
  if (lines.Count() == 0 || !StartsBlock(lines.Line(0), "WEBVTT"))
    return lines.Fail(0, "", "\"WEBVTT\" at the start of the file");
  const Result<std::size_t> header = PassBlock(lines, 0, "a blank line between the WEBVTT header and the first cue");
  if (!header) return header.Error();
  int ordinal = 0;
  for (std::size_t index = *header; index < lines.Count();) {
    if (lines.Blank(index)) {
      ++index;
      continue;
    }
    if (Status bad = lines.CheckUtf8(index, "")) return *bad;
    const std::string& first = lines.Line(index);
    const bool note = StartsBlock(first, "NOTE");
    if (note || StartsBlock(first, "STYLE") || StartsBlock(first, "REGION")) {
      if (!note) lines.WarnFile("STYLE and REGION blocks are not used (the style file sets the look)");
      const Result<std::size_t> past =
          PassBlock(lines, index, "a blank line after the " + first.substr(0, first.find_first_of(" \t")) + " block");
      if (!past) return past.Error();
      index = *past;
      continue;
    }
    SubtitleCue cue;
    cue.line = static_cast<int>(index + 1);
    cue.label = "cue " + std::to_string(++ordinal);
    if (first.find("-->") == std::string::npos) {
      cue.label += " (" + Quoted(Trim(first)) + ")";
      ++index;
    }
    const Result<std::size_t> past = lines.ReadCue(index, &cue);
    if (!past) return past.Error();
    index = *past;
    subtitles.cues.push_back(std::move(cue));
  }
  subtitles.warnings = lines.Warnings();
  return subtitles;
}

}  // namespace vesparo::render
