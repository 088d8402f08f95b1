// What a subtitle file was read as, for --list-cues: one JSON object a line for each cue, kept or
// dropped, in the order of the file.
#pragma once

#include <string>
#include <vector>

#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

// A kept cue as {"cue", "line", "start", "end", "lines", "place", "italic", "bold"} ("place": "top",
// "center" or "style"); a dropped one as {"cue", "line", "dropped"}.
std::vector<std::string> CueListLines(const Subtitles& subtitles);

}  // namespace vesparo::render
