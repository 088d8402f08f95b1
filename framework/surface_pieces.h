// What the line and character effects share: the title surface's shift as the renderer reports it,
// the zoom of the placed rectangle, the textured quad that cuts one box out of the surface, and the
// world transform that never hands the renderer an infinite or NaN value.
#pragma once

#include <cmath>

#include "framework/device_cell.h"
#include "framework/quad_builders.h"
#include "framework/title_surface_size.h"
#include "host/safe_arithmetic.h"
#include "host/d3dx_matrix.h"
#include "host/host_interfaces.h"
#include "host/glyph_box.h"

// The renderer's shift of the title in surface pixels: its first two integers are percent of the
// surface width and height; the other two are not used.
struct SurfaceShift {
  float x;
  float y;
};

inline SurfaceShift AskSurfaceShift(IEffectRenderer* renderer, const TitleSurfaceSize& surface) {
  INT32 region[4] = {0, 0, 0, 0};
  renderer->GetTitleRegion(region);
  return {static_cast<float>(static_cast<double>(region[0]) / 100.0 * static_cast<double>(surface.width)),
          static_cast<float>(static_cast<double>(region[1]) / 100.0 * static_cast<double>(surface.height))};
}

// Placed height over start height. A start rectangle of no height has no zoom to speak of: 1.
inline float PlacedZoom(const RECT& placed, const RECT& start) {
  const INT32 startHeight = WrapSubInt32(start.bottom, start.top);
  if (startHeight == 0) return 1.0f;
  const INT32 placedHeight = WrapSubInt32(placed.bottom, placed.top);
  return static_cast<float>(static_cast<double>(placedHeight) / static_cast<double>(startHeight));
}

// A surface coordinate moved by the shift, taken to frame pixels, plus a frame offset; truncated.
inline INT32 SurfaceToFrame(INT32 surface, float shift, float scale, INT32 offset) {
  return TruncToInt32((static_cast<double>(surface) + static_cast<double>(shift)) / static_cast<double>(scale) +
                      static_cast<double>(offset));
}

// The box's piece of the title texture as a quad centred on the origin, two units high and as wide
// as keeps the box's width-to-height ratio; the world transform sizes and places it. A box of no
// height has no ratio and gets no width.
inline QuadBuffer BuildBoxQuad(DeviceCell* deviceCell, const GlyphBox& box, const TitleSurfaceSize& surface,
                               int alpha) {
  const double width = static_cast<double>(surface.width);
  const double height = static_cast<double>(surface.height);
  const double uExtent = (static_cast<double>(box.right) - static_cast<double>(box.left)) / width;
  const double vExtent = (static_cast<double>(box.bottom) - static_cast<double>(box.top)) / height;
  const double halfWidth = vExtent == 0.0 ? 0.0 : uExtent / vExtent;
  return BuildTexturedQuad(deviceCell, static_cast<float>(halfWidth), 1.0f, alpha, static_cast<float>(uExtent),
                           static_cast<float>(vExtent), static_cast<float>(static_cast<double>(box.left) / width),
                           static_cast<float>(static_cast<double>(box.top) / height));
}

inline bool IsFiniteMatrix(const D3DXMATRIX& matrix) {
  for (const auto& row : matrix.m)
    for (float value : row)
      if (!std::isfinite(value)) return false;
  return true;
}

// Hands the world transform to the renderer. A matrix that came out infinite or NaN (a frame size
// of 0, say) is replaced by the collapsing scale 0: the quad is then drawn as a point.
inline void SetFiniteWorldTransform(IEffectRenderer* renderer, const D3DXMATRIX& world) {
  if (IsFiniteMatrix(world)) {
    renderer->SetWorldTransform(&world, 0);
    return;
  }
  D3DXMATRIX collapsed;
  D3DXMatrixScaling(&collapsed, 0.0f, 0.0f, 0.0f);
  renderer->SetWorldTransform(&collapsed, 0);
}
