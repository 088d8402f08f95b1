// Triangle rasterisation at pixel centres with perspective-correct interpolation.
//
// A pixel belongs to a triangle when its centre lies inside all three edges. Each edge function is
// computed from the edge's two vertices taken in a fixed order, whichever triangle asks, so two
// triangles that share an edge get exactly opposite values along it; a centre exactly on an edge
// goes to the one triangle whose inward normal points right (or down, for a horizontal edge).
// Adjacent triangles therefore cover every pixel once: no gaps, no double blending.
#pragma once

#include <algorithm>
#include <cmath>

#include "refhost/projection.h"

namespace refhost {

struct ScreenTriangle {
  ScreenVertex vertex[3];
  // Edge i runs between the vertices other than i, from `from[i]` to `to[i]` in the fixed order.
  double fromX[3], fromY[3], deltaX[3], deltaY[3];
  double sign[3];        // makes the edge function positive inside
  bool ownsEdge[3];      // whether centres exactly on edge i belong to this triangle
  int minX, endX, minY, endY;  // the pixel rectangle that can be covered, inside the frame
};

// Sets up the triangle for a frame of the given size; false when it covers no area or no pixel.
bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int frameWidth,
                   int frameHeight, ScreenTriangle* out);

// The attributes at one pixel centre, perspective-corrected.
inline VertexAttributes InterpolateAt(const ScreenTriangle& t, const double weight[3]) {
  const double inverseW =
      weight[0] * t.vertex[0].inverseW + weight[1] * t.vertex[1].inverseW + weight[2] * t.vertex[2].inverseW;
  const double w = 1.0 / inverseW;
  auto at = [&](double VertexAttributes::*field) {
    return (weight[0] * (t.vertex[0].attributesOverW.*field) + weight[1] * (t.vertex[1].attributesOverW.*field) +
            weight[2] * (t.vertex[2].attributesOverW.*field)) *
           w;
  };
  return VertexAttributes{at(&VertexAttributes::u), at(&VertexAttributes::v), at(&VertexAttributes::r),
                          at(&VertexAttributes::g), at(&VertexAttributes::b), at(&VertexAttributes::a)};
}

// Calls shade(x, y, attributes) for every covered pixel in rows [firstRow, endRow), left to right
// and top to bottom.
template <class Shade>
void RasteriseRows(const ScreenTriangle& t, int firstRow, int endRow, Shade&& shade) {
  const int rowBegin = std::max(firstRow, t.minY);
  const int rowEnd = std::min(endRow, t.endY);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const double centreY = y + 0.5;
    // Where each slanted edge crosses this row bounds the run of columns worth testing; a pixel of
    // margin on each side keeps rounding from cutting a covered pixel, which the exact test decides.
    double first = t.minX, end = t.endX;
    for (int i = 0; i < 3; ++i) {
      if (t.deltaY[i] == 0.0) continue;
      const double crossing = t.fromX[i] - 0.5 + t.deltaX[i] * (centreY - t.fromY[i]) / t.deltaY[i];
      if (-t.sign[i] * t.deltaY[i] > 0.0) {
        first = std::max(first, std::floor(crossing) - 1.0);
      } else {
        end = std::min(end, std::ceil(crossing) + 2.0);
      }
    }
    if (!(first < end)) continue;  // also NaN
    const int columnBegin = static_cast<int>(first);
    const int columnEnd = static_cast<int>(end);
    for (int x = columnBegin; x < columnEnd; ++x) {
      const double centreX = x + 0.5;
      double edge[3];
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        edge[i] = t.sign[i] * (t.deltaX[i] * (centreY - t.fromY[i]) - t.deltaY[i] * (centreX - t.fromX[i]));
        inside = edge[i] > 0.0 || (edge[i] == 0.0 && t.ownsEdge[i]);
      }
      if (!inside) continue;
      const double total = edge[0] + edge[1] + edge[2];
      if (!(total > 0.0)) continue;
      const double weight[3] = {edge[0] / total, edge[1] / total, edge[2] / total};
      shade(x, y, InterpolateAt(t, weight));
    }
  }
}

}  // namespace refhost
