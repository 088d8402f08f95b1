// A triangle's attributes as planes over the frame: each value at a pixel centre (x, y) is
// origin + stepX × x + stepY × y, set up once per triangle, so that a row of a span costs one
// evaluation and each pixel after it one multiply-add of its index.
//
// With perspective the planes hold the attributes divided by w and 1/w itself, and each pixel
// divides; a triangle whose corners lie at one depth (every flat title quad) has a constant 1/w, and
// its planes hold the attributes themselves.
#pragma once

#include "refhost/rasteriser.h"
#include "refhost/simd.h"

namespace vesparo::refhost {

struct AttributePlanes {
  bool perspective = false;
  // Lanes: the texel-space position x and y (u × width − 0.5, v × height − 0.5, the filter's
  // coordinates) and 1/w; with perspective u/w, v/w and 1/w.
  double coordinate[3][3]{};  // [lane][origin, stepX, stepY]
  // The premultiplied tint r, g, b, a (divided by w with perspective), scaled by tintScale.
  double tint[4][3]{};

  // Planes for t; textures of textureWidth × textureHeight texels (0 for none). tintScale
  // multiplies the tint, so that raw texel values (0..255 or 0..65535) come out as 0..1.
  void SetUp(const ScreenTriangle& t, int textureWidth, int textureHeight, double tintScale);
};

// One row's start values and per-pixel steps, as floats.
struct SpanStart {
  simd::Float4 coordinate, coordinateStep;
  simd::Float4 tint, tintStep;
};

inline SpanStart StartOfSpan(const AttributePlanes& p, int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  auto at = [&](const double(&plane)[3]) { return static_cast<float>(plane[0] + plane[1] * cx + plane[2] * cy); };
  auto step = [](const double(&plane)[3]) { return static_cast<float>(plane[1]); };
  SpanStart s;
  s.coordinate = simd::Float4{at(p.coordinate[0]), at(p.coordinate[1]), at(p.coordinate[2]), 0.0f};
  s.coordinateStep = simd::Float4{step(p.coordinate[0]), step(p.coordinate[1]), step(p.coordinate[2]), 0.0f};
  s.tint = simd::Float4{at(p.tint[0]), at(p.tint[1]), at(p.tint[2]), at(p.tint[3])};
  s.tintStep = simd::Float4{step(p.tint[0]), step(p.tint[1]), step(p.tint[2]), step(p.tint[3])};
  return s;
}

}  // namespace vesparo::refhost
