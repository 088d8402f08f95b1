// A cue's lines wrapped to the frame: a line wider than the frame's safe width is broken at spaces,
// or between CJK characters, into lines as even in width as the fewest lines allow. Widths are the
// component's measurements of each line as a title of its own.
#pragma once

#include <string>
#include <vector>

#include "host/vesparo.h"
#include "tools/common/failure.h"
#include "tools/title/title_document.h"
#include "tools/title/title_frame.h"

namespace vesparo::render {

// The widest a cue's title may be: the frame's width less a twentieth on either side.
int SafeWidth(const TitleFrame& frame);

struct WrappedLines {
  std::vector<std::u16string> lines;
  // The words that are wider than the safe width on their own, each on a line of its own.
  std::vector<std::u16string> unfit;
};

// text's lines wrapped to maxWidth output pixels; the component's frame size must be set. A
// failure when a measurement fails.
Result<WrappedLines> WrapCueLines(IVesparo* component, const TitleText& text, int maxWidth);

}  // namespace vesparo::render
