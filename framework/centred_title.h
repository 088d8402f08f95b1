// The title as the renderer's whole-texture quad (DrawTitleQuad), placed by a world matrix on the
// centre of a pixel rectangle and scaled by that rectangle's half height: the drawing shared by
// the slide, zoom and rotation effects.
#pragma once

#include "framework/device_cell.h"
#include "framework/output_size.h"
#include "host/host_interfaces.h"

// The rectangle's centre and half height in scene units, each rounded to float.
struct CentredRect {
  float centreX;
  float centreY;
  float halfHeight;
};
CentredRect CentreOfRect(const RECT& rect, const OutputSize& outputSize);

// Scaling first, then the optional turn about the viewing axis, then the move to the centre on
// the title plane.
struct CentredTitleTransform {
  float scaleX;
  float scaleY;
  bool turns;
  float angle;  // radians, used when turns
  float centreX;
  float centreY;
};

// The world matrix of the transform, as D3DXMatrixScaling, D3DXMatrixRotationZ and
// D3DXMatrixTranslation composed with D3DXMatrixMultiply.
D3DXMATRIX CentredTitleWorld(const CentredTitleTransform& transform);

// Hands the transform's matrix to SetWorldTransform (flags 0) and draws the title quad with the
// alpha; the quad's result is not reported.
void DrawCentredTitle(DeviceCell* deviceCell, IEffectRenderer* renderer, int alpha,
                      const CentredTitleTransform& transform);
