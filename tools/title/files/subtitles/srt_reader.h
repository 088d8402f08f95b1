// SRT subtitles read into cues: each cue a number, a timing line "H:MM:SS,mmm --> H:MM:SS,mmm" and
// its text, cues apart by blank lines. Read as SRT's readers do: a cue starts at any timing line
// (a comma or a full stop before the milliseconds), its number optional; a cue that cannot be
// shown is dropped with a warning.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The cues of an SRT file's text (UTF-8); path names the file in messages. Read strictly, every
// problem is a bad-input failure "FILE:LINE: cue N: expected ..." instead of a warning.
Result<Subtitles> ParseSrt(const std::string& text, const std::filesystem::path& path, bool strict = false);

}  // namespace vesparo::render
