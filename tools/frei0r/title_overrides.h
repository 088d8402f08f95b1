// A title file read with the overrides an editor's panel gives: the text lines, the text colour and
// the effect name. The colour and the effect name are checked as parameters first (a bad one is
// the parameter's fault, named so), then put in the file's JSON. The file's background is not read:
// a host draws the title over its own frames.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_track.h"

namespace vesparo::frei0r {

struct TitleOverrides {
  std::string lines;   // UTF-8, one line per line break; empty keeps the file's lines
  std::string colour;  // "#RRGGBB", "#RRGGBBAA" or MLT's "0xRRGGBBAA"; empty keeps the file's colour
  std::string effect;  // an effect name; empty keeps the file's effects
};

// The lines of one string: split at LF, CR LF and at the two characters \n (for a host whose
// parameter box takes a single line).
std::vector<std::string> SplitLines(const std::string& text);

// The colour parameter as the title file writes a colour ("#RRGGBB"): "#RRGGBB", "#RRGGBBAA" or
// "0xRRGGBBAA" (MLT's colour pickers), either case. The text is opaque, so an alpha is dropped.
// A failure names the parameter.
vesparo::render::Result<std::string> ColourParameter(const std::string& value);

// The title file as ReadTitleFile reads it (a track of one title), with its failures.
vesparo::render::Result<vesparo::render::TitleTrack> ReadTitleFileWith(const std::filesystem::path& path,
                                                                       const TitleOverrides& overrides);

}  // namespace vesparo::frei0r
