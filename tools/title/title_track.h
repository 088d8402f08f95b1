// A title track: several titles, each at its own time and on its own layer, drawn onto the track's
// one frame. A track file, subtitles with their style and a title file (a track of one title) are
// all read into it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/title/title_document.h"
#include "tools/title/title_frame.h"

namespace vesparo::render {

struct TrackTitle {
  TitleDocument document;  // drawn onto the track's frame
  double at = 0.0;         // seconds from the start of the track
  int layer = 0;           // drawn over every lower layer; equal layers in the order of the track
  double until = 0.0;      // a cue's end in seconds, which its effect lasts to; 0: as long as its effects
  std::string name;        // for messages: "title 3" or "cue 12 (line 40)"
  double wrapShare = 0.0;  // a cue's: the share of the frame's width its lines wrap to; 0 for the safe width
};

struct TitleTrack {
  std::filesystem::path path;
  TitleFrame frame;  // the size, rate and background of every title
  std::vector<TrackTitle> titles;
  // What was read but cannot be shown, for the user.
  std::vector<std::string> warnings;
};

}  // namespace vesparo::render
