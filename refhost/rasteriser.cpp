/*
 * Prepares a screen triangle for the per-pixel tests in the header. It rejects unusable vertices,
 * stores each edge with its direction, inside sign and tie rule, and bounds the result to the
 * frame.
 */
#include "refhost/rasteriser.h"

#include <cmath>

namespace vesparo::refhost {

namespace {

bool Precedes(const ScreenVertex& p, const ScreenVertex& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

// The negated test also sends NaN to 0, and large values return before the cast, which would be
// undefined for a double outside the range of int.
int ClampedPixel(double value, int limit) {
  if (!(value > 0.0)) return 0;
  if (value >= limit) return limit;
  return static_cast<int>(value);
}

}  // namespace

// Accepts either winding. On false, *out may be partly filled and must not be used.
bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int frameWidth, int frameHeight,
                   ScreenTriangle* out) {
  out->vertex[0] = a;
  out->vertex[1] = b;
  out->vertex[2] = c;
  for (const ScreenVertex& v : out->vertex)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.inverseW) || !(v.inverseW > 0.0)) return false;
  for (int i = 0; i < 3; ++i) {
    const ScreenVertex* from = &out->vertex[(i + 1) % 3];
    const ScreenVertex* to = &out->vertex[(i + 2) % 3];
    if (Precedes(*to, *from)) std::swap(from, to);
    out->fromX[i] = from->x;
    out->fromY[i] = from->y;
    out->deltaX[i] = to->x - from->x;
    out->deltaY[i] = to->y - from->y;
    const ScreenVertex& opposite = out->vertex[i];
    // This is twice the signed area, so zero means collinear or coincident vertices. For (0,0),
    // (4,0), (0,4), edge 0 runs from (0,4) to (4,0) and gives 4 × (0 − 4) + 4 × 0 = −16, hence
    // sign −1.
    const double atOpposite =
        out->deltaX[i] * (opposite.y - out->fromY[i]) - out->deltaY[i] * (opposite.x - out->fromX[i]);
    if (atOpposite == 0.0 || !std::isfinite(atOpposite)) return false;
    out->sign[i] = atOpposite > 0.0 ? 1.0 : -1.0;
    // The inward normal of the edge function is sign × (−deltaY, deltaX).
    const double normalX = -out->sign[i] * out->deltaY[i];
    const double normalY = out->sign[i] * out->deltaX[i];
    out->ownsEdge[i] = normalX > 0.0 || (normalX == 0.0 && normalY > 0.0);
  }
  const double minX = std::min({a.x, b.x, c.x});
  const double maxX = std::max({a.x, b.x, c.x});
  const double minY = std::min({a.y, b.y, c.y});
  const double maxY = std::max({a.y, b.y, c.y});
  // Rounds outward to half-open bounds: x from 2.3 to 5.2 gives columns [2, 6). A triangle wholly
  // off the frame collapses to an empty range and is refused below.
  out->minX = ClampedPixel(std::floor(minX), frameWidth);
  out->endX = ClampedPixel(std::ceil(maxX), frameWidth);
  out->minY = ClampedPixel(std::floor(minY), frameHeight);
  out->endY = ClampedPixel(std::ceil(maxY), frameHeight);
  return out->minX < out->endX && out->minY < out->endY;
}

}  // namespace vesparo::refhost
