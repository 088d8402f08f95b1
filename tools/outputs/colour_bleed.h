// Straight-alpha frames for lossy video: the pixels nothing was drawn on (alpha 0) take the colour
// of the drawn pixels next to them. They stay invisible, but the encoder's chroma subsampling and
// compression then mix an edge pixel with its own colour instead of the black of empty pixels,
// which would show as a dark fringe once the clip is composited.
#pragma once

#include <cstdint>
#include <vector>

namespace vesparo::render {

// rgba: width × height straight RGBA8 pixels; each alpha-0 pixel within radius pixels of a drawn one
// gets the alpha-weighted mean colour of the drawn pixels in its (2 radius + 1) square. Alphas stay.
void BleedColourIntoTransparency(std::vector<std::uint8_t>* rgba, int width, int height, int radius);

}  // namespace vesparo::render
