// WebVTT subtitles read into cues as the WebVTT parsing algorithm reads them: after the "WEBVTT"
// line and its header, blocks apart by empty lines; a block whose first or second line holds "-->"
// is a cue (its identifier, its timing line "[H:]MM:SS.mmm --> [H:]MM:SS.mmm [settings]", its text),
// the others are passed over (NOTE silently, STYLE and REGION with a warning). A cue that cannot be
// shown is dropped with a warning, the rest kept.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// The cues of a WebVTT file's text (UTF-8); path names the file in messages. A file that does not
// start with "WEBVTT" is a bad-input failure; read strictly, so is every other problem ("FILE:LINE:
// cue N: expected ...", no cue outside cues).
Result<Subtitles> ParseWebVtt(const std::string& text, const std::filesystem::path& path, bool strict = false);

}  // namespace vesparo::render
