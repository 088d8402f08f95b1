// The markup inside a subtitle cue's text. A title has one style for all its text, so <i> and <b>
// that cover the whole cue make the whole cue italic or bold; any other markup, and <i> or <b> over
// part of a cue, is taken out of the text and named in a warning.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vesparo::render {

// SSA/ASS events' text has override blocks as SRT has, and no tags.
enum class CueSyntax { kSrt, kWebVtt, kSsa };

struct CueText {
  std::vector<std::string> lines;  // UTF-8, without markup
  bool italic = false;
  bool bold = false;
  // SRT's {\anN}: where the cue asks to be, as on a numeric keypad (7 to 9 the top, 4 to 6 the
  // middle, 1 to 3 the bottom); 0 for none.
  int alignment = 0;
  // SRT's {\pos(x,y)} (the first), in the script's coordinates.
  std::optional<std::array<double, 2>> pos;
  // Each markup left out, as "<u>" or "<i> over part of the cue", once per cue.
  std::vector<std::string> leftOut;
};

// Takes the markup out of a cue's lines (UTF-8). WebVTT's character references (&amp;, &lt;, &gt;,
// &nbsp;, &lrm;, &rlm;) are decoded; SRT's {\...} override blocks are markup too, of which a block
// of only {\anN} and {\pos(x,y)} tags is read (the first of each).
CueText ReadCueMarkup(const std::vector<std::string>& lines, CueSyntax syntax);

}  // namespace vesparo::render
