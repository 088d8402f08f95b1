// How most frames begin: the renderer's two begin calls, then the plate under the title's
// rectangle (never rotated). The plate's result is not reported; a frame goes on without it.
#pragma once

#include "framework/device_cell.h"
#include "framework/output_size.h"
#include "host/effect_params.h"
#include "host/host_interfaces.h"

void BeginFrameWithPlate(IEffectRenderer* renderer, const OutputSize& outputSize, DeviceCell* deviceCell,
                         float plateFadeInEnd, float plateFadeOutStart, float progress, const EffectParams* params,
                         const RECT& rect);

// The identity world transform (D3DXMatrixTranslation(0, 0, 0)) handed to SetWorldTransform, flags 0.
void SetIdentityWorld(IEffectRenderer* renderer);
