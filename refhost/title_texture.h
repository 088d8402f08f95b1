// The title surface made ready for sampling, and the bilinear filter that samples it.
//
// The surface holds straight alpha: the colour of a fully transparent texel is meaningless (the
// rasteriser leaves it black). Filtering straight values mixes that black into every letter's
// edge and darkens it; filtering premultiplied values weighs each texel's colour by its own
// alpha, so transparent texels add nothing. Premultiplied filtering is the default; the straight
// filter is kept to show the difference.
//
// Texels are stored as compactly as their blend space allows: sRGB values as 8-bit R G B A (a
// 3840 × 2160 title is 33 MB to read), linear light as 16-bit R G B A, since 8 bits of linear light
// would band the dark end.
#pragma once

#include <cstdint>
#include <vector>

#include "refhost/colour_space.h"

namespace vesparo::refhost {

enum class TextureFilter { kPremultiplied, kStraight };

// How the texels are stored: the blend space and whether colour is premultiplied by alpha.
struct TextureForm {
  BlendSpace space = BlendSpace::kSrgb;
  TextureFilter filter = TextureFilter::kPremultiplied;
  bool operator==(const TextureForm&) const = default;
};

// The value that stands for 1.0 in each storage.
constexpr float kByteTexelOne = 255.0f;
constexpr float kShortTexelOne = 65535.0f;

struct TitleTexture {
  int width = 0;
  int height = 0;
  TextureForm form;
  // Rows of R, G, B, A texels (premultiplied or straight as form.filter says), stride texels apart:
  // bytes for sRGB, 16-bit values for linear light; the other vector stays empty. One transparent
  // column and row beyond the edge let the filter read a texel's right and lower neighbours without
  // a test; where a coordinate is clamped to the edge their weight is exactly 0.
  int stride = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint16_t> shorts;

  // Sizes the storage of form for width × height texels. Throws std::bad_alloc.
  void Resize(int newWidth, int newHeight, const TextureForm& newForm);
  // One texel as stored, as 0..1 floats.
  Rgbaf At(int x, int y) const;
};

// Converts rows [firstRow, endRow) of an A8R8G8B8 surface (rows pitch bytes apart) into texture
// rows; texture must already have the surface's size and form.
void ConvertSurfaceRows(const std::uint8_t* bits, int pitch, int firstRow, int endRow, TitleTexture* texture);

// The texture at (u, v), 0..1 across the whole surface, filtered bilinearly between the four
// nearest texel centres with coordinates clamped to the edge, as a premultiplied colour. The clear
// per-sample form the renderer's span loops are compared with.
Rgbaf SampleBilinear(const TitleTexture& texture, double u, double v);

}  // namespace vesparo::refhost
