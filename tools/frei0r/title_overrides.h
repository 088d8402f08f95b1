// A title file read with the overrides an editor's panel gives: the text lines, the text colour and
// the effect name. Each override is put in the file's JSON before it is checked, so a bad value is
// reported as the title file's own fields are. The file's background is not read: a host draws the
// title over its own frames.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/failure.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_track.h"

namespace vesparo::frei0r {

struct TitleOverrides {
  std::string lines;   // UTF-8, one line per line break; empty keeps the file's lines
  std::string colour;  // "#RRGGBB"; empty keeps the file's colour
  std::string effect;  // an effect name; empty keeps the file's effects
};

// The lines of one string: split at LF, CR LF and at the two characters \n (for a host whose
// parameter box takes a single line).
std::vector<std::string> SplitLines(const std::string& text);

// The title file as ReadTitleFile reads it (a track of one title), with its failures.
vesparo::render::Result<vesparo::render::TitleTrack> ReadTitleFileWith(const std::filesystem::path& path,
                                                                       const TitleOverrides& overrides);

}  // namespace vesparo::frei0r
