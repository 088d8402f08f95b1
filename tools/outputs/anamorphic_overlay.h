// A title drawn over a clip whose pixels are not square (a 16:9 PAL clip stores 720 pixels a row
// and is shown 1024 wide): the title is drawn over the frame stretched to the width it is shown
// at, and brought back to the stored width, so that it looks right on display. Only the stored
// pixels the title changed are replaced; every other pixel keeps the clip's bytes.
#pragma once

#include "tools/outputs/over_clip.h"

namespace vesparo::render {

// The overlay for frames storedWidth × height, from title, which draws over frames shownWidth ×
// height. A stored pixel covers shownWidth ÷ storedWidth shown pixels: where the title changed
// none of them it is the clip's own, otherwise their mean, weighted by how much of each it covers.
// The frame the title is drawn over is the stored one stretched, each shown pixel interpolated
// between its two nearest stored ones.
TitleOverlay AnamorphicOverlay(TitleOverlay title, int storedWidth, int shownWidth, int height);

}  // namespace vesparo::render
