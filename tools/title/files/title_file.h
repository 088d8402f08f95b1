// The title file: a JSON description of one title, its effect, the frames to render and the
// background, read as a track of one title. Reading it checks every field; a bad one is reported
// with the file, the field as a JSON pointer and what was expected.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/failure.h"
#include "tools/title/title_track.h"

namespace vesparo::render {

struct FieldFill;

// How a title's fields are read where a title is not a whole title file of its own.
struct TitleReading {
  // A subtitle style: "lines" may be left out (each cue gives its own); the lines are then empty.
  bool linesOptional = false;
  // When set, an array of effects is refused before anything else is checked, with this as what
  // was expected (a subtitle style: "one effect (each cue's lasts as long as the cue)").
  const char* oneEffect = nullptr;
  // A title drawn over a host's frames: "background" plays no part and is not read.
  bool ignoreBackground = false;
};

// Reads and checks a title file: a track of one title at 0 on layer 0, the file's frame its
// frame. A bad-input failure for a missing or unreadable file (with the system's reason), bad JSON
// or a bad field. Background images are read here too (PNG).
// With fill, the file's fields are filled from its row first (tools/title/files/title_fields.h).
Result<TitleTrack> ReadTitleFile(const std::filesystem::path& path, const TitleReading& reading = {},
                                 FieldFill* fill = nullptr);
// The same from text already read; path names the file in messages and resolves relative images.
Result<TitleTrack> ParseTitleFile(const std::string& text, const std::filesystem::path& path,
                                  const TitleReading& reading = {}, FieldFill* fill = nullptr);

}  // namespace vesparo::render
