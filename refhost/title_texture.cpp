#include "refhost/title_texture.h"

#include <cmath>

namespace refhost {

namespace {

// The texel index of a texel-space coordinate, clamped to [0, size - 1], and the fraction toward
// the next one (0 at the clamped ends).
void Locate(double coordinate, int size, int* first, int* second, float* fraction) {
  const double position = coordinate * size - 0.5;
  if (!(position > 0.0)) {  // also NaN
    *first = *second = 0;
    *fraction = 0.0f;
    return;
  }
  if (position >= size - 1) {
    *first = *second = size - 1;
    *fraction = 0.0f;
    return;
  }
  const double floorPosition = std::floor(position);
  *first = static_cast<int>(floorPosition);
  *second = *first + 1;
  *fraction = static_cast<float>(position - floorPosition);
}

Rgbaf Mix(const Rgbaf& p, const Rgbaf& q, float t) {
  return Rgbaf{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

}  // namespace

void ConvertSurfaceRows(const std::uint8_t* bits, int pitch, int firstRow, int endRow, TitleTexture* texture) {
  const bool premultiply = texture->form.filter == TextureFilter::kPremultiplied;
  const BlendSpace space = texture->form.space;
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint8_t* in = bits + static_cast<std::ptrdiff_t>(y) * pitch;
    Rgbaf* out = texture->texels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->width);
    for (int x = 0; x < texture->width; ++x, in += 4) {
      // A8R8G8B8 is the little-endian word 0xAARRGGBB: bytes B, G, R, A.
      const Rgba8 texel{in[2], in[1], in[0], in[3]};
      if (premultiply) {
        out[x] = Premultiply(space, texel);
      } else {
        out[x] = Rgbaf{DecodeChannel(space, texel.r), DecodeChannel(space, texel.g), DecodeChannel(space, texel.b),
                       static_cast<float>(texel.a) / 255.0f};
      }
    }
  }
}

Rgbaf SampleBilinear(const TitleTexture& texture, double u, double v) {
  if (texture.width <= 0 || texture.height <= 0) return Rgbaf{};
  int x0, x1, y0, y1;
  float fx, fy;
  Locate(u, texture.width, &x0, &x1, &fx);
  Locate(v, texture.height, &y0, &y1, &fy);
  const auto at = [&](int x, int y) -> const Rgbaf& {
    return texture.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                          static_cast<std::size_t>(x)];
  };
  const Rgbaf filtered = Mix(Mix(at(x0, y0), at(x1, y0), fx), Mix(at(x0, y1), at(x1, y1), fx), fy);
  if (texture.form.filter == TextureFilter::kPremultiplied) return filtered;
  return Rgbaf{filtered.r * filtered.a, filtered.g * filtered.a, filtered.b * filtered.a, filtered.a};
}

}  // namespace refhost
