// A title track: several titles, each at its own time and on its own layer, drawn onto one frame
// size and rate over one background. It comes from a track file ({"titles": [...]}) or from a
// subtitle file with a title file as the style of every cue.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/title/files/subtitles/subtitles.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_track.h"

namespace vesparo::render {

// Whether a JSON file is a track file (an object with "titles") rather than a title file; false
// also when it cannot be read or parsed, which reading it as a title file then reports.
bool IsTrackFile(const std::filesystem::path& path);

// Reads and checks a track file. Throws TitleFileError naming the file and the field.
TitleTrack ReadTrackFile(const std::filesystem::path& path);
TitleTrack ParseTrackDocument(const std::string& text, const std::filesystem::path& path);

// A title file as the style of subtitles: its text fields without "lines" (any lines are replaced
// by each cue's), one effect, whose duration becomes each cue's length. Throws TitleFileError.
TitleDocument ParseSubtitleStyle(const std::string& text, const std::filesystem::path& path);
TitleDocument ReadSubtitleStyle(const std::filesystem::path& path);

// Every cue as a title of the style, at the cue's start and lasting to its end; the cue's italic
// and bold are added to the style's.
TitleTrack TrackFromSubtitles(const Subtitles& subtitles, const TitleDocument& style);

}  // namespace vesparo::render
