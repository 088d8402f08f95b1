// A title track: several titles, each at its own time and on its own layer, drawn onto one frame
// size and rate over one background. It comes from a track file ({"titles": [...]}) or from a
// subtitle file with a title file as the style of every cue.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/title/files/subtitles/subtitles.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_track.h"

namespace vesparo::render {

// Reads and checks a track file; a bad-input failure names the file and the field.
Result<TitleTrack> ReadTrackFile(const std::filesystem::path& path);
Result<TitleTrack> ParseTrackFile(const std::string& text, const std::filesystem::path& path);

// A title file or a track file, told apart by what the one reading of the file holds: a track file
// is an object with "titles", or with its titles under another name (an array of objects with
// "at", refused for the missing "titles"); anything else (also text that does not parse) is read
// as a title file.
struct TitlesFile {
  TitleTrack track;        // of one title for a title file
  bool trackFile = false;  // a track file rather than a title file
};
// With fill, the file's fields are filled from its row first.
Result<TitlesFile> ReadTitleOrTrackFile(const std::filesystem::path& path, FieldFill* fill = nullptr);
Result<TitlesFile> ParseTitleOrTrackFile(const std::string& text, const std::filesystem::path& path,
                                         FieldFill* fill = nullptr);

// A title file as the style of subtitles (a track of one title): its text fields without "lines"
// (any lines are replaced by each cue's), one effect, whose duration becomes each cue's length.
Result<TitleTrack> ParseSubtitleStyle(const std::string& text, const std::filesystem::path& path,
                                      FieldFill* fill = nullptr);
Result<TitleTrack> ReadSubtitleStyle(const std::filesystem::path& path, FieldFill* fill = nullptr);

// Every cue as a title of the style, at the cue's start and lasting to its end, on the style's
// frame; the cue's italic and bold are added to the style's.
TitleTrack TrackFromSubtitles(const Subtitles& subtitles, const TitleTrack& style);

}  // namespace vesparo::render
