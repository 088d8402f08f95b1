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

}  // namespace

Result<Subtitles> ParseSrt(const std::string& bytes, const std::filesystem::path& path) {
  CueLines lines(bytes, path, kSrtForm);
  Subtitles subtitles;
  std::string previous;
  for (std::size_t index = 0; index < lines.Count();) {
    if (lines.Blank(index)) {
      ++index;
      continue;
    }
    SubtitleCue cue;
    cue.line = static_cast<int>(index + 1);
    // Until its number is read, a cue is named by the one before it.
    const std::string unnumbered = previous.empty() ? "the first cue" : "the cue after " + previous;
    if (Status bad = lines.CheckUtf8(index, unnumbered)) return *bad;
    const std::string number = Trim(lines.Line(index));
    if (!AllDigits(number))
      return lines.Fail(index, unnumbered, "the cue's number, found " + Quoted(lines.Line(index)));
    cue.label = "cue " + std::to_string(std::stol(number));
    const Result<std::size_t> next = lines.ReadCue(index + 1, &cue);
    if (!next) return next.Error();
    index = *next;
    previous = cue.label;
    subtitles.cues.push_back(std::move(cue));
  }
  subtitles.warnings = lines.Warnings();
  return subtitles;
}

}  // namespace vesparo::render
