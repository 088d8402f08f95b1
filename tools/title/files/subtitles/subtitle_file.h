// A subtitle file read from disk into cues, SRT, WebVTT or SSA/ASS by its extension (.srt, .vtt,
// .ass, .ssa, in any case), in its charset (subtitle_text.h).
#pragma once

#include <filesystem>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The file's cues; a bad-input failure for another extension, a charset iconv does not know, a file that cannot be read
// (with the system's reason), a WebVTT file without its signature, or, read strictly, a malformed cue
// ("FILE:LINE: cue N: expected ...").
Result<Subtitles> ReadSubtitleFile(const std::filesystem::path& path, const SubtitleReading& reading = {});

}  // namespace vesparo::render
