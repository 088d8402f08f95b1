// Subtitles as read from an SRT or WebVTT file: each cue's times, its lines without markup and
// whether it is italic or bold as a whole, where it asks to be, with the warnings for what was read but cannot be
// shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/title/title_document.h"

namespace vesparo::render {

// The latest a cue may start and the longest it may last, in seconds.
constexpr double kLatestCueStart = 86400.0;
constexpr double kLongestCue = 3600.0;

// Where a cue asks to be put, as shares of the frame, beyond the named place: the point (anchorX,
// anchorY) of its title (0 its left or top edge, 0.5 its middle, 1 its right or bottom edge) at
// (x, y); an axis left out keeps the style's place.
struct CuePosition {
  std::optional<double> x, y;
  double anchorX = 0.5, anchorY = 0.5;
  std::optional<Alignment> align;  // its lines' alignment
  std::optional<double> width;     // the share of the frame's width its lines wrap to
  bool Any() const { return x || y || align || width; }
};

struct SubtitleCue {
  std::string label;                  // "cue 12": the SRT cue's number, or the WebVTT cue's place and identifier
  int line = 0;                       // the line of the file where the cue begins
  double start = 0.0, end = 0.0;      // seconds; start < end
  std::vector<std::u16string> lines;  // 1 to 1000 lines, each at most 255 code units without NUL
  bool italic = false, bold = false;
  // Where the cue asks to be shown: "top" or "center", or empty for the style's placement (also
  // for a cue that asks for the bottom).
  std::string place;
  CuePosition position;
};

// How a subtitle file is read.
struct SubtitleReading {
  // Every problem a failure, rather than a warning with the cue dropped or repaired.
  bool strict = false;
  // The charset of a file without a byte-order mark, an iconv name; empty to detect it.
  std::string charset;
};

// A cue that was read but cannot be shown.
struct DroppedCue {
  std::string label;  // as SubtitleCue's
  int line = 0;       // the line of the file where the problem is
  std::string why;    // "its end is not after its start"
};

struct Subtitles {
  std::vector<SubtitleCue> cues;
  std::vector<DroppedCue> dropped;
  // What was read but cannot be shown (markup, cue settings, style blocks) and the cues dropped or
  // repaired, one line per kind.
  std::vector<std::string> warnings;
};

}  // namespace vesparo::render
