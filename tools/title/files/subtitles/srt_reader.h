// SRT subtitles read into cues: each cue a number, a timing line "H:MM:SS,mmm --> H:MM:SS,mmm" and
// its text, cues apart by blank lines. UTF-8 with or without a byte-order mark.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The cues of an SRT file's bytes; path names the file in messages. A malformed cue gives a
// bad-input failure "FILE:LINE: cue N: expected ...".
Result<Subtitles> ParseSrt(const std::string& bytes, const std::filesystem::path& path);

}  // namespace vesparo::render
