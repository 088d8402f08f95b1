// The frame titles are drawn onto: its size and rate, whether the file gave them (a clip keeps its
// own otherwise), the background under every title and the blend space. A title file and a track
// file hold one each; every title of a track is drawn onto its track's.
#pragma once

#include <filesystem>

#include "refhost/colour_space.h"
#include "refhost/frame.h"

namespace vesparo::render {

struct TitleFrame {
  int width = 1280, height = 720;
  double rate = 30.0;
  bool sizeGiven = false;  // set by the file rather than the default
  bool rateGiven = false;
  vesparo::refhost::Background background;
  std::filesystem::path backgroundImage;  // the PNG file the background was read from, empty for none
  vesparo::refhost::BlendSpace blend = vesparo::refhost::BlendSpace::kSrgb;
  // "background": "transparent" (or --transparent): frames keep an alpha channel, outputs that can
  // hold one write it.
  bool transparent = false;
};

// Gives the frame a transparent background: straight RGBA frames with alpha 0 where nothing is drawn.
void MakeTransparent(TitleFrame* frame);

}  // namespace vesparo::render
