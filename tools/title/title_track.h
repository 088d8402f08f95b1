// A title track: several titles, each at its own time and on its own layer, drawn onto one frame
// size and rate over one background.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/title/title_document.h"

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

}  // namespace vesparo::render
