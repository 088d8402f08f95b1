/*
 * Sets a background of alpha 0 together with the transparent flag.
 */
#include "tools/title/title_frame.h"

namespace vesparo::render {

void MakeTransparent(TitleFrame* frame) {
  frame->background = vesparo::refhost::Background::Colour(vesparo::refhost::Rgba8{0, 0, 0, 0});
  frame->transparent = true;
}

}  // namespace vesparo::render
