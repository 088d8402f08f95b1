// A title track: several titles, each at its own time and on its own layer, drawn onto one frame
// size and rate over one background. It comes from a track file ({"titles": [...]}) or from a
// subtitle file with a title file as the style of every cue.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/vesparo-render/subtitle_reader.h"
#include "tools/vesparo-render/title_file.h"

namespace vesparo::render {

struct TrackTitle {
  TitleDocument document;  // its frame, background and blend are the track's
  double at = 0.0;         // seconds from the start of the track
  int layer = 0;           // drawn over every lower layer; equal layers in the order of the track
  double until = 0.0;      // a cue's end in seconds, which its effect lasts to; 0: as long as its effects
  std::string name;        // for messages: "title 3" or "cue 12 (line 40)"
};

struct TitleTrack {
  std::filesystem::path path;
  int frameWidth = 1280, frameHeight = 720;
  double frameRate = 30.0;
  bool frameSizeGiven = false;  // set by the file: a clip keeps its own size and rate otherwise
  bool frameRateGiven = false;
  vesparo::refhost::Background background;
  vesparo::refhost::BlendSpace blend = vesparo::refhost::BlendSpace::kSrgb;
  bool transparent = false;  // "background": "transparent" or --transparent: frames keep their alpha
  std::vector<TrackTitle> titles;
  // What was read but cannot be shown, for the user.
  std::vector<std::string> warnings;

  // Sets the frame size and rate of the track and of every title in it.
  void SetFrame(int width, int height, double rate);
};

// Gives the track a transparent background, as MakeTransparent does for a title file.
void MakeTransparent(TitleTrack* track);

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
