// A subtitle file read from disk into cues, SRT or WebVTT by its extension (.srt, .vtt, in any
// case).
#pragma once

#include <filesystem>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The file's cues; a bad-input failure for another extension, a file that cannot be read (with
// the system's reason) or a malformed cue ("FILE:LINE: cue N: expected ...").
Result<Subtitles> ReadSubtitleFile(const std::filesystem::path& path);

}  // namespace vesparo::render
