/*
 * Turns a pixel rectangle into a centre and half height, and turns a scale, angle and centre into
 * the matrix under which the origin-centred title quad is drawn.
 */
#include "framework/centred_title.h"

#include "framework/quad_builders.h"
#include "framework/scene_coordinates.h"

CentredRect CentreOfRect(const RECT& rect, const OutputSize& outputSize) {
  const SceneRect scene = PixelRectToScene(rect, outputSize);
  const double left = scene.left, top = scene.top, right = scene.right, bottom = scene.bottom;
  // Scene y grows upward, so top minus bottom is positive: a full-frame rectangle gives centre (0,
  // 0) and half height 0.5.
  return {static_cast<float>(left + (right - left) * 0.5), static_cast<float>(top + (bottom - top) * 0.5),
          static_cast<float>((top - bottom) * 0.5)};
}

D3DXMATRIX CentredTitleWorld(const CentredTitleTransform& transform) {
  D3DXMATRIX world;
  D3DXMatrixScaling(&world, transform.scaleX, transform.scaleY, 1.0f);
  if (transform.turns) {
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, transform.angle);
    // The new matrix goes on the right, so the turn acts after the scaling; swapped, an uneven
    // scale would skew the turned title.
    D3DXMatrixMultiply(&world, &world, &turn);
  }
  D3DXMATRIX move;
  D3DXMatrixTranslation(&move, transform.centreX, transform.centreY, kTitlePlaneZ);
  D3DXMatrixMultiply(&world, &world, &move);
  return world;
}

void DrawCentredTitle(DeviceCell* deviceCell, IEffectRenderer* renderer, int alpha,
                      const CentredTitleTransform& transform) {
  const D3DXMATRIX world = CentredTitleWorld(transform);
  renderer->SetWorldTransform(&world, 0);
  DrawTitleQuad(deviceCell, renderer, alpha);
}
