// The title model: one title's text, its effects, its plate and placement. The frame it is drawn
// onto is its file's or track's (title_frame.h). Title files, track files and subtitle styles are
// all read into it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/effect_codes.h"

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
  int type = effect_type::kFadeInFadeOut;
  int wipeMode = wipe_mode::kFade;  // property_key::kWipeMode
  bool grow = false;                // property_key::kGrow
  int turnAxis = turn_axis::kNone;  // property_key::kTurnAxis
  bool spin = false;                // property_key::kSpin
  int zoomStart = 0;      // property_key::kZoomStartSize, in kZoomSizeUnit parts; 0 for the component's default
  double duration = 3.0;  // seconds
};

struct Plate {
  int envelope = 0;  // 0: no plate; otherwise a plate_envelope value
  int gradient = 0;
  int shadow = 0;
  Rgb color{0, 0, 0};
  int alpha = 160;
};

// The start rectangle: explicit pixels, or a named position resolved once the title size is known.
struct StartPosition {
  std::optional<std::array<int, 4>> rect;
  std::string named = "center";
  // Where a subtitle cue asks to be: the title's point (anchorX, anchorY), as shares of its width
  // and height, at these shares of the frame, in place of the named position on that axis; the
  // title then stays inside the frame.
  std::optional<double> x, y;
  double anchorX = 0.5, anchorY = 0.5;
};

struct TitleDocument {
  std::filesystem::path path;
  TitleText text;
  // One effect, or several played one after another with the same text, plate and placement.
  std::vector<Effect> effects{Effect{}};
  StartPosition start;
  std::optional<std::array<int, 4>> target;  // percent
  Plate plate;
};

}  // namespace vesparo::render
