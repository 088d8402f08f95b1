/*
 * Loads a subtitle file whole, has its bytes decoded to UTF-8 and passes the text to the SRT,
 * WebVTT or SSA parser that the extension selects. Each step returns a Result and the first
 * failure ends the read, so a parser only runs on text that was decoded. A warning from decoding
 * travels beside the text and joins the parser's own at the end.
 */
#include "tools/title/files/subtitles/subtitle_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "tools/common/whole_file.h"
#include "tools/title/files/subtitles/srt_reader.h"
#include "tools/title/files/subtitles/ssa_reader.h"
#include "tools/title/files/subtitles/subtitle_text.h"
#include "tools/title/files/subtitles/webvtt_reader.h"

namespace vesparo::render {

Result<Subtitles> ReadSubtitleFile(const std::filesystem::path& path, const SubtitleReading& reading) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A pipe (<(...) gives /dev/fd/63) has no name to tell its kind by: its text does, a WebVTT file
  // opening with its signature.
  std::error_code error;
  // With the error_code overload a path that cannot be queried counts as no pipe instead of
  // throwing, and the extension alone decides.
  const bool pipe = std::filesystem::is_fifo(path, error);
  if (extension != ".srt" && extension != ".vtt" && extension != ".ass" && extension != ".ssa" && !pipe)
    return Failure::BadInput(path.string() + ": expected a subtitle file ending in .srt, .vtt, .ass or .ssa");
  const Result<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return bytes.Error();
  const Result<SubtitleText> text = DecodeSubtitleBytes(*bytes, reading.charset, path);
  if (!text) return text.Error();
  // A pipe whose name does end in a known extension keeps it. The signature must stand at position
  // 0, which works because decoding has already removed a byte-order mark.
  if (pipe && extension != ".srt" && extension != ".vtt" && extension != ".ass" && extension != ".ssa")
    extension = text->utf8.rfind("WEBVTT", 0) == 0 ? ".vtt" : ".srt";
  Result<Subtitles> read = extension == ".srt"   ? ParseSrt(text->utf8, path, reading.strict)
                           : extension == ".vtt" ? ParseWebVtt(text->utf8, path, reading.strict)
                                                 : ParseSsa(text->utf8, path, reading.strict);
  // Goes first because it concerns the whole text, before what the parser found in it.
  if (read && !text->warning.empty()) read->warnings.insert(read->warnings.begin(), text->warning);
  return read;
}

}  // namespace vesparo::render
