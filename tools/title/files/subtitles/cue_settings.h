// WebVTT cue settings, as far as a title's placement can follow them: "line" puts a cue at a height
// of the frame, "position" at a point across it, "align" aligns its lines and "size" is the width
// they wrap to; "region" and "vertical" are not used.
#pragma once

#include <string>
#include <vector>

#include "tools/title/files/subtitles/subtitles.h"

namespace vesparo::render {

struct CueSettings {
  std::string place;  // "top", "center", or empty for the style's placement (the bottom too)
  CuePosition position;
  std::vector<std::string> unused;      // settings that cannot be followed, by name: "region"
  std::vector<std::string> unreadable;  // settings whose name or value cannot be read, whole: "line:x"
};

// The settings after a WebVTT cue's end time, apart at white space: "line:N" (a line number, from
// the top when 0 or more, from the bottom when negative), "line:P%[,start|center|end]" (the
// title's top, middle or bottom at P% of the frame's height), "position:P%[,line-left|center|
// line-right]" (its left edge, middle or right edge at P% of the width), "align:start|left|center|
// end|right" and "size:P%".
CueSettings ReadCueSettings(const std::string& settings);

}  // namespace vesparo::render
