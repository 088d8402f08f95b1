/*
 * Draws a plain title frame in a fixed order: place the rectangle, begin the frame with the plate,
 * then lay the title quad on top. Progress is worked out once and serves both the placement and
 * the plate.
 */
#include "framework/base_title.h"

#include "framework/frame_start.h"
#include "framework/progress.h"
#include "framework/quad_builders.h"
#include "framework/title_placement.h"

HRESULT CBaseTitle::DrawGlyphs(DeviceCell*, INT64, INT64, float, float, IEffectRenderer*, const EffectParams*,
                               const GlyphBoxList*, float, float) {
  return E_FAIL;
}

HRESULT CBaseTitle::Draw(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                         float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params, float, float) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  const float progress = EffectProgress(currentTime, duration);
  const OutputSize size = Size();
  const RECT rect = PlaceTitleRect(this, progress, params->startRect, params);
  BeginFrameWithPlate(renderer, size, deviceCell, plateFadeInEnd, plateFadeOutStart, progress, params, rect);

  // BuildTitleQuad already gives its corners in scene coordinates, so any other world matrix would
  // move the title off the placed rectangle.
  SetIdentityWorld(renderer);
  QuadBuffer title = BuildTitleQuad(&size, 255, deviceCell, rect, 1.0f, 1.0f, 0.0f, 0.0f);
  renderer->DrawQuadBuffer(&title);
  return S_OK;
}
