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

namespace vesparo::refhost {

struct ScreenTriangle {
  ScreenVertex vertex[3];
  // Edge i runs between the vertices other than i, from `from[i]` to `to[i]` in the fixed order.
  double fromX[3], fromY[3], deltaX[3], deltaY[3];
  double sign[3];              // makes the edge function positive inside
  bool ownsEdge[3];            // whether centres exactly on edge i belong to this triangle
  int minX, endX, minY, endY;  // the pixel rectangle that can be covered, inside the frame
};

// Sets up the triangle for a frame of the given size; false when it covers no area or no pixel.
bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int frameWidth, int frameHeight,
                   ScreenTriangle* out);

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

// Whether the centre of pixel (x, y) lies inside the triangle, by the edge test described above.
inline bool CoversCentre(const ScreenTriangle& t, int x, int y, double edge[3]) {
  const double centreX = x + 0.5, centreY = y + 0.5;
  for (int i = 0; i < 3; ++i) {
    edge[i] = t.sign[i] * (t.deltaX[i] * (centreY - t.fromY[i]) - t.deltaY[i] * (centreX - t.fromX[i]));
    if (!(edge[i] > 0.0 || (edge[i] == 0.0 && t.ownsEdge[i]))) return false;
  }
  return edge[0] + edge[1] + edge[2] > 0.0;
}

// The columns worth testing in row y: where each slanted edge crosses the row bounds them; a pixel of
// margin on each side keeps rounding from cutting a covered pixel, which the exact test decides.
// false when the row has none.
inline bool CandidateColumns(const ScreenTriangle& t, int y, int* begin, int* end) {
  const double centreY = y + 0.5;
  double first = t.minX, last = t.endX;
  for (int i = 0; i < 3; ++i) {
    if (t.deltaY[i] == 0.0) continue;
    const double crossing = t.fromX[i] - 0.5 + t.deltaX[i] * (centreY - t.fromY[i]) / t.deltaY[i];
    if (-t.sign[i] * t.deltaY[i] > 0.0) {
      first = std::max(first, std::floor(crossing) - 1.0);
    } else {
      last = std::min(last, std::ceil(crossing) + 2.0);
    }
  }
  if (!(first < last)) return false;  // also NaN
  *begin = static_cast<int>(first);
  *end = static_cast<int>(last);
  return true;
}

// The covered columns [*begin, *end) of row y, the same pixels RasteriseRows visits: each edge
// function is monotonic along a row, so the covered centres of a row are one run, found by testing
// inward from the candidate ends. false when the row has none.
inline bool CoveredSpan(const ScreenTriangle& t, int y, int* begin, int* end) {
  int first = 0, last = 0;
  if (!CandidateColumns(t, y, &first, &last)) return false;
  double edge[3];
  while (first < last && !CoversCentre(t, first, y, edge)) ++first;
  while (last > first && !CoversCentre(t, last - 1, y, edge)) --last;
  *begin = first;
  *end = last;
  return first < last;
}

// Calls shade(x, y, attributes) for every covered pixel in rows [firstRow, endRow), left to right
// and top to bottom.
template <class Shade>
void RasteriseRows(const ScreenTriangle& t, int firstRow, int endRow, Shade&& shade) {
  const int rowBegin = std::max(firstRow, t.minY);
  const int rowEnd = std::min(endRow, t.endY);
  for (int y = rowBegin; y < rowEnd; ++y) {
    int columnBegin = 0, columnEnd = 0;
    if (!CandidateColumns(t, y, &columnBegin, &columnEnd)) continue;
    for (int x = columnBegin; x < columnEnd; ++x) {
      double edge[3];
      if (!CoversCentre(t, x, y, edge)) continue;
      const double total = edge[0] + edge[1] + edge[2];
      const double weight[3] = {edge[0] / total, edge[1] / total, edge[2] / total};
      shade(x, y, InterpolateAt(t, weight));
    }
  }
}

}  // namespace vesparo::refhost
