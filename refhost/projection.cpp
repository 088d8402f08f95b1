/*
 * Takes triangle vertices from scene to pixel coordinates in three steps: ToClip, ClipToNearPlane,
 * then ToScreen. The order matters, because ToScreen divides by w and clipping is what guarantees
 * that w is at least kNearPlane. Interpolation along a cut edge happens before that division,
 * where positions and attributes are still linear.
 */
#include "refhost/projection.h"

#include <cmath>

namespace vesparo::refhost {

namespace {

VertexAttributes Lerp(const VertexAttributes& from, const VertexAttributes& to, double t) {
  VertexAttributes out;
  out.u = from.u + (to.u - from.u) * t;
  out.v = from.v + (to.v - from.v) * t;
  out.r = from.r + (to.r - from.r) * t;
  out.g = from.g + (to.g - from.g) * t;
  out.b = from.b + (to.b - from.b) * t;
  out.a = from.a + (to.a - from.a) * t;
  return out;
}

ClipVertex Lerp(const ClipVertex& from, const ClipVertex& to, double t) {
  ClipVertex out;
  out.x = from.x + (to.x - from.x) * t;
  out.y = from.y + (to.y - from.y) * t;
  out.w = from.w + (to.w - from.w) * t;
  out.attributes = Lerp(from.attributes, to.attributes, t);
  return out;
}

bool IsFinite(const ClipVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.w); }

}  // namespace

// The vertical scale 1 / tan 30° is √3, about 1.732. A 1920 × 1080 frame has aspect 1.778, so
// m_scaleX is about 0.974. A height of zero or less counts as aspect 1, and a width of zero gives
// scale 0 instead of a division by zero.
Projection::Projection(int frameWidth, int frameHeight)
    : m_width(frameWidth), m_height(frameHeight), m_scaleX(0.0), m_scaleY(std::sqrt(3.0)) {
  const double aspect = frameHeight > 0 ? static_cast<double>(frameWidth) / frameHeight : 1.0;
  m_scaleX = aspect > 0.0 ? m_scaleY / aspect : 0.0;
}

ClipVertex Projection::ToClip(const D3DXMATRIX& world, float x, float y, float z,
                              const VertexAttributes& attributes) const {
  // Row vector (x, y, z, 1) times the world matrix; the view is the identity.
  const auto& m = world.m;
  const double wx =
      x * static_cast<double>(m[0][0]) + y * static_cast<double>(m[1][0]) + z * static_cast<double>(m[2][0]) + m[3][0];
  const double wy =
      x * static_cast<double>(m[0][1]) + y * static_cast<double>(m[1][1]) + z * static_cast<double>(m[2][1]) + m[3][1];
  const double wz =
      x * static_cast<double>(m[0][2]) + y * static_cast<double>(m[1][2]) + z * static_cast<double>(m[2][2]) + m[3][2];
  ClipVertex out;
  out.x = wx * m_scaleX;
  out.y = wy * m_scaleY;
  out.w = -wz;  // the distance in front of the camera
  out.attributes = attributes;
  return out;
}

ScreenVertex Projection::ToScreen(const ClipVertex& vertex) const {
  ScreenVertex out;
  out.inverseW = 1.0 / vertex.w;
  // Maps x/w from −1..1 to 0..width, and y/w to height..0 because rows run downward. In a 1920 ×
  // 1080 frame, x/w = 0.5 and y/w = 0.5 land on (1440, 270).
  out.x = (vertex.x * out.inverseW + 1.0) * 0.5 * m_width;
  out.y = (1.0 - vertex.y * out.inverseW) * 0.5 * m_height;
  const VertexAttributes& a = vertex.attributes;
  // Attributes divided by w vary linearly across the screen, which the plain weighted sums in
  // InterpolateAt rely on.
  out.attributesOverW = VertexAttributes{a.u * out.inverseW, a.v * out.inverseW, a.r * out.inverseW,
                                         a.g * out.inverseW, a.b * out.inverseW, a.a * out.inverseW};
  return out;
}

// Walks the three edges in order, keeping each inside vertex and adding a point where an edge
// crosses the plane. One vertex behind the plane leaves 2 + 2 = 4 vertices, two leave 1 + 2 = 3,
// and three leave none, so the array of four is enough.
ClippedPolygon ClipToNearPlane(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  ClippedPolygon polygon;
  if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) return polygon;
  const ClipVertex input[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const ClipVertex& from = input[i];
    const ClipVertex& to = input[(i + 1) % 3];
    const bool fromInside = from.w >= kNearPlane;
    const bool toInside = to.w >= kNearPlane;
    if (fromInside) polygon.vertex[polygon.count++] = from;
    if (fromInside != toInside) {
      // Always from the inside end, so that two triangles sharing the edge get the same point.
      const ClipVertex& in = fromInside ? from : to;
      const ClipVertex& out = fromInside ? to : from;
      // The inside end has w at or above the plane and the other end below it, so the divisor is
      // positive and the fraction lies in 0..1. With w = 3 and w = −1 it is about 0.75.
      polygon.vertex[polygon.count++] = Lerp(in, out, (in.w - kNearPlane) / (in.w - out.w));
    }
  }
  return polygon;
}

}  // namespace vesparo::refhost
