/*
 * Swaps the background for black with alpha 0 and sets the matching flag.
 */
#include "tools/title/title_document.h"

namespace vesparo::render {

void MakeTransparent(TitleDocument* document) {
  document->background = vesparo::refhost::Background::Colour(vesparo::refhost::Rgba8{0, 0, 0, 0});
  document->transparent = true;
}

}  // namespace vesparo::render
