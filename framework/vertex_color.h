// Composing D3DCOLOR values (0xAARRGGBB) from an integer alpha and a colour.
#pragma once

#include <cstdint>

// Alpha limited to 0..255. Past the end of an effect the envelopes fall below 0; taking only the
// low 8 bits would flash a title that should be gone back nearly opaque.
inline std::uint32_t ClampAlpha(int alpha) {
  if (alpha < 0) return 0;
  if (alpha > 255) return 255;
  return static_cast<std::uint32_t>(alpha);
}

// (alpha << 24) | rgb, with the alpha clamped and the top byte of rgb dropped.
inline std::uint32_t ColorWithAlpha(int alpha, std::uint32_t rgb) {
  return (ClampAlpha(alpha) << 24) | (rgb & 0x00FFFFFFu);
}

// (alpha << 24) | rgb with only the low 8 bits of alpha, as the host's own plate alpha reaches the
// plate's corners; the top byte of rgb is dropped.
inline std::uint32_t ColorWithLowAlphaBits(int alpha, std::uint32_t rgb) {
  return (static_cast<std::uint32_t>(alpha) << 24) | (rgb & 0x00FFFFFFu);
}

// The diffuse colour of textured quads: white with the given alpha.
inline std::uint32_t TitleDiffuse(int alpha) { return ColorWithAlpha(alpha, 0x00FFFFFFu); }
