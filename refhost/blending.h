// Source-over compositing of premultiplied colours: what lies below shows through by one minus
// the source's alpha. Both colours are in the same blend space.
#pragma once

#include "refhost/colour_space.h"

namespace vesparo::refhost {

inline void BlendOver(const Rgbaf& source, Rgbaf* destination) {
  const float keep = 1.0f - source.a;
  destination->r = source.r + destination->r * keep;
  destination->g = source.g + destination->g * keep;
  destination->b = source.b + destination->b * keep;
  destination->a = source.a + destination->a * keep;
}

// A premultiplied texel tinted by a premultiplied vertex colour: colour times colour, alpha times
// alpha, which keeps the result premultiplied.
inline Rgbaf Modulate(const Rgbaf& texel, const Rgbaf& tint) {
  return Rgbaf{texel.r * tint.r, texel.g * tint.g, texel.b * tint.b, texel.a * tint.a};
}

}  // namespace vesparo::refhost
