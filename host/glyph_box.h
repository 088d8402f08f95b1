// One rectangle per drawn character, in title-surface pixels, in reading order. All boxes of a line
// share their top. The rasteriser appends; the credit roll and the character reveal read them.
#pragma once

#include <vector>

#include "host/win32_types.h"

struct GlyphBox {
  INT32 left;
  INT32 top;
  INT32 right;
  INT32 bottom;
};

using GlyphBoxList = std::vector<GlyphBox>;
