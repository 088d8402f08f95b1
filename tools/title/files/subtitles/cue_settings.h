// WebVTT cue settings, as far as a title's placement can follow them: "line" puts a cue at the
// top, the middle or the bottom of the frame; the other settings are not used.
#pragma once

#include <string>

namespace vesparo::render {

struct CueSettings {
  std::string place;    // "top", "center", or empty for the style's placement (the bottom too)
  bool unused = false;  // settings given that cannot be followed
};

// The settings after a WebVTT cue's end time, apart at white space: "line:N" (a line number, from
// the top when 0 or more, from the bottom when negative) or "line:P%" (the top below 50, the
// middle at 50, the bottom above), either with an alignment after a comma.
CueSettings ReadCueSettings(const std::string& settings);

}  // namespace vesparo::render
