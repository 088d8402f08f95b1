// WebVTT subtitles read into cues: after the "WEBVTT" header, cues of an optional identifier, a
// timing line "[H:]MM:SS.mmm --> [H:]MM:SS.mmm [settings]" and text; NOTE blocks are passed over,
// STYLE and REGION blocks too, with a warning. UTF-8 with or without a byte-order mark.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The cues of a WebVTT file's bytes; path names the file in messages. A malformed cue or block
// gives a bad-input failure "FILE:LINE: cue N: expected ..." (no cue outside cues).
Result<Subtitles> ParseWebVtt(const std::string& bytes, const std::filesystem::path& path);

}  // namespace vesparo::render
