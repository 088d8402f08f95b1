// The title surface made ready for sampling, and the bilinear filter that samples it.
//
// The surface holds straight alpha: the colour of a fully transparent texel is meaningless (the
// rasteriser leaves it black). Filtering straight values mixes that black into every letter's
// edge and darkens it; filtering premultiplied values weighs each texel's colour by its own
// alpha, so transparent texels add nothing. Premultiplied filtering is the default; the straight
// filter is kept to show the difference.
#pragma once

#include <cstdint>
#include <vector>

#include "refhost/colour_space.h"

namespace refhost {

enum class TextureFilter { kPremultiplied, kStraight };

// How the texels are stored: the blend space and whether colour is premultiplied by alpha.
struct TextureForm {
  BlendSpace space = BlendSpace::kSrgb;
  TextureFilter filter = TextureFilter::kPremultiplied;
  bool operator==(const TextureForm&) const = default;
};

struct TitleTexture {
  int width = 0;
  int height = 0;
  TextureForm form;
  // width × height texels of R, G, B, A floats (premultiplied or straight as form.filter says).
  std::vector<Rgbaf> texels;
};

// Converts rows [firstRow, endRow) of an A8R8G8B8 surface (rows pitch bytes apart) into texture
// rows; texture must already have the surface's size and form.
void ConvertSurfaceRows(const std::uint8_t* bits, int pitch, int firstRow, int endRow, TitleTexture* texture);

// The texture at (u, v), 0..1 across the whole surface, filtered bilinearly between the four
// nearest texel centres with coordinates clamped to the edge, as a premultiplied colour.
Rgbaf SampleBilinear(const TitleTexture& texture, double u, double v);

}  // namespace refhost
