/*
 * Opens a frame and supplies the identity matrix for quads whose corners are already in scene
 * coordinates.
 */
#include "framework/frame_start.h"

#include "framework/background_plate.h"

void BeginFrameWithPlate(IEffectRenderer* renderer, const OutputSize& outputSize, DeviceCell* deviceCell,
                         float plateFadeInEnd, float plateFadeOutStart, float progress, const EffectParams* params,
                         const RECT& rect) {
  // Both begin calls come before the plate, since DrawPlate may already issue draw calls.
  renderer->BeginTitleFrame();
  renderer->BeginTitleQuads();
  DrawPlate(renderer, &outputSize, deviceCell, plateFadeInEnd, plateFadeOutStart, progress, params, rect, 0);
}

void SetIdentityWorld(IEffectRenderer* renderer) {
  D3DXMATRIX identity;
  D3DXMatrixTranslation(&identity, 0.0f, 0.0f, 0.0f);
  renderer->SetWorldTransform(&identity, 0);
}
