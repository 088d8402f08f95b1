// The size of a title and the margins it is drawn with. "auto" holds all the ink: the component's
// measurement gives the advances and line heights, and one drawing with wide margins shows how far
// glyphs reach beyond them (overhangs, italics, outline, shadow, descents), by which the margins
// grow where they are smaller. A size given in the file is checked against the measurement.
#pragma once

#include <string>

#include "host/vesparo.h"
#include "tools/common/failure.h"
#include "tools/title/title_document.h"
#include "tools/title/title_frame.h"
#include "tools/title/warnings.h"

namespace vesparo::render {

// The largest title side in output pixels: twice that, the surface at scale 2.0, is the largest
// surface side of the reference device.
constexpr int kLargestTitleSide = 8192;

struct TitleLayout {
  TitleText text;  // the file's text, with the margins it is drawn with
  int width = 0, height = 0;
  bool empty = false;  // nothing to draw: every line is empty or spaces
};

// True when no line holds anything but spaces.
bool HasNoVisibleText(const TitleText& text);

// Chooses the layout of the document's text; warns when a given title_size cuts characters or
// lines, or the title is larger than the frame. Bad input for a title beyond the largest (the
// message with the limit and the line count), a failure when a component call failed.
Result<TitleLayout> ChooseTitleLayout(IVesparo* component, const TitleDocument& document, const TitleFrame& frame,
                                      Warnings* warnings);

}  // namespace vesparo::render
