// The renderer's camera: at the origin looking along −z, a vertical field of view of 60 degrees
// and the frame's aspect, so that the plane z = −cos(π/6) shows scene x from −aspect/2 to
// aspect/2 and y from 0.5 (top) to −0.5 (bottom) across the whole frame. Vertices go from scene
// to clip space through the world matrix, are clipped at the near plane, and end in pixel
// coordinates with y downward, the pixel (i, j) covering [i, i + 1) × [j, j + 1).
#pragma once

#include "host/d3dx_matrix.h"

namespace vesparo::refhost {

// What a vertex carries besides its position: texture coordinates and the premultiplied vertex
// colour in the blend space.
struct VertexAttributes {
  double u = 0.0, v = 0.0;
  double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

// A vertex after the world matrix and the projection, before the division by w.
struct ClipVertex {
  double x = 0.0, y = 0.0, w = 0.0;
  VertexAttributes attributes;
};

// A vertex in pixel coordinates, with 1/w and every attribute divided by w, ready for
// perspective-correct interpolation.
struct ScreenVertex {
  double x = 0.0, y = 0.0;
  double inverseW = 0.0;
  VertexAttributes attributesOverW;
};

// Points nearer to the camera than this are clipped away.
constexpr double kNearPlane = 1.0 / 1024.0;

class Projection {
 public:
  Projection(int frameWidth, int frameHeight);

  // The scene point (x, y, z) through world and the projection.
  ClipVertex ToClip(const D3DXMATRIX& world, float x, float y, float z, const VertexAttributes& attributes) const;
  ScreenVertex ToScreen(const ClipVertex& vertex) const;

 private:
  double m_width;
  double m_height;
  double m_scaleX;  // 1 / (tan 30° × aspect)
  double m_scaleY;  // 1 / tan 30°
};

// The part of a triangle in front of the near plane: 0, 3 or 4 vertices (a convex polygon), held
// in place so that clipping allocates nothing.
struct ClippedPolygon {
  ClipVertex vertex[4];
  int count = 0;
};

// Vertices with a non-finite coordinate give an empty result.
ClippedPolygon ClipToNearPlane(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

}  // namespace vesparo::refhost
