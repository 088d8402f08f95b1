// What every accepted title must hold, for the fuzz targets of the render tool's readers: every
// field inside the range the reader promises.
#pragma once

#include <string>

#include "fuzz/fuzz_host.h"
#include "host/title_text_spec.h"
#include "tools/title/files/title_file.h"

namespace vesparo::fuzzing {

inline void CheckAccepted(const vesparo::render::TitleFrame& frame) {
  if (frame.width < 16 || frame.width > 8192 || frame.height < 16 || frame.height > 8192)
    Finding("accepted frame size out of range");
  // The range test is negated as a whole so that a NaN rate is reported too: both comparisons are
  // false for NaN, while rate < 1.0 || rate > 240.0 would let it pass.
  if (!(frame.rate >= 1.0 && frame.rate <= 240.0)) Finding("accepted frame rate out of range");
}

inline void CheckAccepted(const vesparo::render::TitleDocument& document) {
  const vesparo::render::TitleText& text = document.text;
  if (text.lines.empty() || text.lines.size() > 1000) Finding("accepted title without 1 to 1000 lines");
  // A line must stay at least one unit shorter than kTitleLineUnits, which leaves room for a
  // terminating null; a null inside the line would end it early for code that reads up to the
  // terminator.
  for (const std::u16string& line : text.lines)
    if (line.size() >= static_cast<std::size_t>(kTitleLineUnits) || line.find(u'\0') != std::u16string::npos)
      Finding("accepted line that does not fit a title row");
  // LOGFONTW's lfFaceName has 32 units including the terminating null, so 31 is the longest name.
  if (text.fontFace.empty() || text.fontFace.size() > 31) Finding("accepted font face that LOGFONTW cannot keep");
  if (text.size < 1 || text.size > 2000) Finding("accepted font size out of range");
  // Checked apart from the durations, since the loop below finds nothing wrong with an empty list.
  if (document.effects.empty()) Finding("accepted title without an effect");
  for (const vesparo::render::Effect& effect : document.effects)
    if (!(effect.duration >= 0.001 && effect.duration <= 3600.0)) Finding("accepted duration out of range");
  if (document.plate.alpha < 0 || document.plate.alpha > 255) Finding("accepted plate alpha out of range");
}

}  // namespace vesparo::fuzzing
