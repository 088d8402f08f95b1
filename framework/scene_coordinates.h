// The scene coordinate system: the output frame spans y from 0.5 at the top to -0.5 at the bottom
// and x from -aspect/2 to aspect/2, on the title plane z = -cos(pi/6), which a 60-degree vertical
// field of view from the origin fills exactly.
#pragma once

#include "framework/output_size.h"
#include "host/win32_types.h"

// The float nearest -cos(pi/6), with pi/6 first rounded to float.
inline constexpr float kTitlePlaneZ = -0.866025388240814208984375f;

struct SceneRect {
  float left;
  float top;
  float right;
  float bottom;
};

// A pixel column and row of the output frame in scene coordinates.
float PixelColumnToSceneX(INT32 px, const OutputSize& outputSize);
float PixelRowToSceneY(INT32 py, const OutputSize& outputSize);

// The rectangle's edges in scene coordinates; left x, top y, right x, bottom y.
SceneRect PixelRectToScene(const RECT& rect, const OutputSize& outputSize);
