// The markup inside a subtitle cue's text. A title has one style for all its text, so <i> and <b>
// that cover the whole cue make the whole cue italic or bold; any other markup, and <i> or <b> over
// part of a cue, is taken out of the text and named in a warning.
#pragma once

#include <string>
#include <vector>

namespace vesparo::render {

enum class CueSyntax { kSrt, kWebVtt };

struct CueText {
  std::vector<std::string> lines;  // UTF-8, without markup
  bool italic = false;
  bool bold = false;
  // Each markup left out, as "<u>" or "<i> over part of the cue", once per cue.
  std::vector<std::string> leftOut;
};

// Takes the markup out of a cue's lines (UTF-8). WebVTT's character references (&amp;, &lt;, &gt;,
// &nbsp;, &lrm;, &rlm;) are decoded; SRT's {\...} override blocks are markup too.
CueText ReadCueMarkup(const std::vector<std::string>& lines, CueSyntax syntax);

}  // namespace vesparo::render
