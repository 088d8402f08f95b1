// Subtitles as read from an SRT or WebVTT file: each cue's times, its lines without markup and
// whether it is italic or bold as a whole, with the warnings for what was read but cannot be shown.
#pragma once

#include <string>
#include <vector>

namespace vesparo::render {

// The latest a cue may start and the longest it may last, in seconds.
constexpr double kLatestCueStart = 86400.0;
constexpr double kLongestCue = 3600.0;

struct SubtitleCue {
  std::string label;                  // "cue 12": the SRT cue's number, or the WebVTT cue's place and identifier
  int line = 0;                       // the line of the file where the cue begins
  double start = 0.0, end = 0.0;      // seconds; start < end
  std::vector<std::u16string> lines;  // 1 to 1000 lines, each at most 255 code units without NUL
  bool italic = false, bold = false;
  // Where the cue asks to be shown: "top" or "center", or empty for the style's placement (also
  // for a cue that asks for the bottom).
  std::string place;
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
