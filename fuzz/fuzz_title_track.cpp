// The render tool's track file and subtitle readers with arbitrary bytes; the first byte chooses
// the reader (track file, SRT, WebVTT, SSA/ASS events; subtitles in any charset). A track, or subtitles read strictly,
// is either accepted whole, with every title or cue inside the range the reader promises, or refused with a bad-input
// failure that names the file and the field (a track) or the file, the line and the cue (subtitles). Subtitles read as
// players read them are never refused (but for WebVTT's signature): every cue kept has finite, ordered times and lines
// a title can show, and the messages are valid UTF-8 without control characters. Anything thrown escapes and ends the
// run with a finding.
#include <cmath>
#include <string>

#include "fuzz/fuzz_host.h"
#include "fuzz/title_checks.h"
#include "tools/common/utf8.h"
#include "tools/title/files/subtitles/cue_lines.h"
#include "tools/title/files/subtitles/srt_reader.h"
#include "tools/title/files/subtitles/ssa_reader.h"
#include "tools/title/files/subtitles/subtitle_text.h"
#include "tools/title/files/subtitles/webvtt_reader.h"
#include "tools/title/files/track_file.h"

namespace {

using vesparo::fuzzing::Finding;

// The files live in a folder that does not exist, so relative background images never resolve.
const std::string kFolder = "/nonexistent-vesparo-fuzz/";

// The reader's lines: after a byte-order mark, split at LF, CR and CR LF, a last line only when not
// empty.
std::vector<std::string> Lines(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Valid UTF-8 with no control character: what a message may print.
bool Printable(const std::string& text) {
  std::u16string units;
  if (!vesparo::render::Utf8ToUtf16(text, &units)) return false;
  for (const char16_t unit : units)
    if (unit < 0x20 || unit == 0x7F) return false;
  return true;
}

// Whole UTF-16: every surrogate in a pair.
bool ValidUtf16(const std::u16string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] >= 0xD800 && line[i] <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF)
      ++i;
    else if (line[i] >= 0xD800 && line[i] <= 0xDFFF)
      return false;
  }
  return true;
}

void CheckTrack(const std::string& text) {
  const std::string path = kFolder + "track.json";
  const vesparo::render::Result<vesparo::render::TitleTrack> read = vesparo::render::ParseTrackFile(text, path);
  if (read) {
    const vesparo::render::TitleTrack& track = *read;
    vesparo::fuzzing::CheckAccepted(track.frame);
    if (track.titles.empty() || track.titles.size() > 100000) Finding("accepted track without 1 to 100000 titles");
    for (std::size_t i = 0; i < track.titles.size(); ++i) {
      const vesparo::render::TrackTitle& title = track.titles[i];
      vesparo::fuzzing::CheckAccepted(title.document);
      if (!(title.at >= 0.0 && title.at <= vesparo::render::kLatestCueStart)) Finding("accepted time out of range");
      if (title.layer < -1000 || title.layer > 1000) Finding("accepted layer out of range");
      if (title.name != "title " + std::to_string(i + 1)) Finding("title not named by its place");
    }
  } else {
    // "FILE: /pointer: expected ..." or "FILE: not valid JSON".
    if (read.Error().kind != vesparo::render::FailureKind::kBadInput)
      Finding("a bad track reported as other than bad input");
    const std::string& message = read.Error().message;
    if (message.rfind(path + ": /", 0) != 0 && message.rfind(path + ": not valid JSON", 0) != 0)
      Finding("track error without the file and the field");
  }
}

enum class Syntax { kSrt, kWebVtt, kSsa };

// The lines where a cue may begin: timing lines, or SSA's Dialogue events.
bool CueLine(const std::string& line, Syntax syntax) {
  if (syntax != Syntax::kSsa) return line.find("-->") != std::string::npos;
  std::string key = vesparo::render::Trim(line).substr(0, 9);
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return key.rfind("dialogue", 0) == 0;
}

void CheckSubtitles(const std::string& bytes, Syntax syntax, bool strict) {
  const bool webVtt = syntax == Syntax::kWebVtt;
  const std::string path = kFolder + (webVtt ? "cues.vtt" : syntax == Syntax::kSrt ? "cues.srt" : "cues.ass");
  // Read as players read them, the bytes go through the charsets first (UTF-16, detected ones).
  std::string text = bytes;
  if (!strict) {
    const auto decoded = vesparo::render::DecodeSubtitleBytes(bytes, "", path);
    if (!decoded) return Finding("subtitle bytes refused without a charset named");
    if (!decoded->warning.empty() && !Printable(decoded->warning)) Finding("charset warning not printable");
    text = decoded->utf8;
  }
  const std::vector<std::string> lines = Lines(text);
  const vesparo::render::Result<vesparo::render::Subtitles> read =
      webVtt                   ? vesparo::render::ParseWebVtt(text, path, strict)
      : syntax == Syntax::kSrt ? vesparo::render::ParseSrt(text, path, strict)
                               : vesparo::render::ParseSsa(text, path, strict);
  if (read) {
    const vesparo::render::Subtitles& subtitles = *read;
    // Whole when strict: every timing line of the file is one cue's (SSA's events count only in
    // their section).
    std::size_t timings = 0;
    for (const std::string& line : lines) timings += CueLine(line, syntax) ? 1 : 0;
    if (strict && syntax != Syntax::kSsa && subtitles.cues.size() != timings)
      Finding("accepted subtitles with a cue left out");
    if (subtitles.cues.size() > timings) Finding("more cues than timing lines");
    if (subtitles.cues.empty() && subtitles.warnings.empty()) Finding("no cue and no warning");
    for (const std::string& warning : subtitles.warnings)
      if (!Printable(warning)) Finding("warning not printable");
    int previousLine = 0;
    for (const vesparo::render::SubtitleCue& cue : subtitles.cues) {
      if (syntax == Syntax::kSsa ? cue.label.rfind("event ", 0) != 0
                                 : cue.label.rfind("cue ", 0) != 0 && cue.label != "unnumbered cue")
        Finding("cue without its name");
      if (!Printable(cue.label)) Finding("cue name not printable");
      if (!(std::isfinite(cue.start) && std::isfinite(cue.end))) Finding("cue time not finite");
      if (cue.line <= previousLine || cue.line > static_cast<int>(lines.size())) Finding("cue at no line of its own");
      previousLine = cue.line;
      if (!(cue.start >= 0.0 && cue.start < cue.end && cue.start <= vesparo::render::kLatestCueStart &&
            cue.end - cue.start <= vesparo::render::kLongestCue + 1e-9))
        Finding("accepted cue times out of range");
      if (cue.lines.empty() || cue.lines.size() > 1000) Finding("accepted cue without 1 to 1000 lines");
      bool anyText = false;
      for (const std::u16string& line : cue.lines) {
        if (line.size() > 255 || line.find(u'\0') != std::u16string::npos)
          Finding("accepted cue line that does not fit a title row");
        if (!ValidUtf16(line)) Finding("accepted cue line not in UTF-16");
        anyText = anyText || line.find_first_not_of(u" \t\f\v\r") != std::u16string::npos;
      }
      if (!anyText) Finding("accepted cue with nothing to show");
    }
  } else {
    if (!Printable(read.Error().message)) Finding("subtitle error not printable");
    if (!strict && !(webVtt && read.Error().message == path + ":1: expected \"WEBVTT\" at the start of the file"))
      Finding("subtitles refused though not read strictly");
    if (read.Error().message == path + ": expected at least one cue") return;
    // "FILE:LINE: cue N: expected ..."; only WebVTT has lines outside cues (its header and blocks).
    if (read.Error().kind != vesparo::render::FailureKind::kBadInput) Finding("subtitle error not bad input");
    const std::string& message = read.Error().message;
    if (message.rfind(path + ":", 0) != 0) Finding("subtitle error without the file");
    std::size_t end = path.size() + 1;
    int line = 0;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9' && line < 100000000)
      line = line * 10 + (message[end++] - '0');
    if (line < 1 || line > static_cast<int>(lines.size() < 1 ? 1 : lines.size()) || message.compare(end, 2, ": ") != 0)
      Finding("subtitle error without its line");
    // Outside cues: WebVTT's header and its NOTE, STYLE and REGION blocks.
    static const char* const kOutsideCues[] = {
        "expected \"WEBVTT\" at the start", "expected a blank line between the WEBVTT header",
        "expected a blank line after the ", "expected text in UTF-8", "expected text without NUL"};
    bool named = message.find(syntax == Syntax::kSsa ? " event " : " cue", end) != std::string::npos;
    for (const char* outside : kOutsideCues)
      named = named || (webVtt && message.compare(end + 2, std::string(outside).size(), outside) == 0);
    if (!named) Finding("subtitle error without its cue");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: CheckTrack(text); break;
    case 1:
      CheckSubtitles(text, Syntax::kSrt, true);
      CheckSubtitles(text, Syntax::kSrt, false);
      break;
    case 2:
      CheckSubtitles(text, Syntax::kWebVtt, true);
      CheckSubtitles(text, Syntax::kWebVtt, false);
      break;
    default:
      CheckSubtitles(text, Syntax::kSsa, true);
      CheckSubtitles(text, Syntax::kSsa, false);
      break;
  }
  return 0;
}
