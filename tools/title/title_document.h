// The title model: one title's text, its effects, its plate and placement, and the frame it is
// drawn onto. Title files, track files and subtitle styles are all read into it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "refhost/colour_space.h"
#include "refhost/frame.h"

namespace vesparo::render {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

enum class Alignment { kLeft, kCenter, kRight };

struct TitleText {
  std::vector<std::u16string> lines;
  std::string font = "DejaVu Sans";
  std::u16string fontFace = u"DejaVu Sans";  // the same in UTF-16, at most 31 code units
  int size = 48;                             // output pixels
  bool bold = false;
  bool italic = false;
  Rgb color{255, 255, 255};
  std::optional<Rgb> outline;
  std::optional<Rgb> shadow;
  Alignment align = Alignment::kCenter;
  int marginX = 0, marginY = 0;                 // output pixels
  std::optional<std::array<int, 2>> titleSize;  // empty: "auto", measured by the component
};

struct Effect {
  int type = 2;
  int wipeMode = 0;       // property 5
  bool grow = false;      // property 6
  int turnAxis = 0;       // property 7
  bool spin = false;      // property 8
  int zoomStart = 0;      // property 9, 1/100000 of full size; 0 for the component's default
  double duration = 3.0;  // seconds
};

struct Plate {
  int envelope = 0;  // 0 none, 2 fade, 4 wipe in, 5 wipe out, 1 constant
  int gradient = 0;
  int shadow = 0;
  Rgb color{0, 0, 0};
  int alpha = 160;
};

// The start rectangle: explicit pixels, or a named position resolved once the title size is known.
struct StartPosition {
  std::optional<std::array<int, 4>> rect;
  std::string named = "center";
};

struct TitleDocument {
  std::filesystem::path path;
  TitleText text;
  int frameWidth = 1280, frameHeight = 720;
  double frameRate = 30.0;
  bool frameSizeGiven = false;  // set by the file rather than the default: a clip keeps its own otherwise
  bool frameRateGiven = false;
  // One effect, or several played one after another with the same text, plate and placement.
  std::vector<Effect> effects{Effect{}};
  StartPosition start;
  std::optional<std::array<int, 4>> target;  // percent
  Plate plate;
  vesparo::refhost::Background background;
  // "background": "transparent" (or --transparent): frames keep an alpha channel, outputs that can
  // hold one write it.
  bool transparent = false;
  vesparo::refhost::BlendSpace blend = vesparo::refhost::BlendSpace::kSrgb;
};

// Gives the document a transparent background: straight RGBA frames with alpha 0 where nothing is drawn.
void MakeTransparent(TitleDocument* document);

}  // namespace vesparo::render
