// Effect type 2: the title fades in, holds and fades out on its plate, and property 5 may add a
// horizontal wipe or squeeze at the start or the end.
#pragma once

#include "framework/base_title.h"

class CFadeInFadeOutNormal : public CBaseTitle {
 public:
  using CBaseTitle::CBaseTitle;

  // E_FAIL without a renderer or params, before any call; with a null device cell the frame
  // begins, the plate is skipped and the title's E_FAIL is returned.
  HRESULT Draw(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd, float plateFadeOutStart,
               IEffectRenderer* renderer, const EffectParams* params, float textFadeInEnd,
               float textFadeOutStart) override;

  // The whole title over rect under the identity transform. E_FAIL for a null device cell,
  // renderer, effect or params; else S_OK whatever the renderer answered.
  static HRESULT DrawFullTitle(DeviceCell* deviceCell, IEffectRenderer* renderer, const CBaseTitle* effect, int alpha,
                               const RECT& rect, const EffectParams* params);

  // As DrawFullTitle with the quad narrowed from the right to widthFraction of rect, showing the
  // texture from u 0 to uExtent.
  static HRESULT DrawPartialTitle(DeviceCell* deviceCell, IEffectRenderer* renderer, const CBaseTitle* effect,
                                  int alpha, const RECT& rect, float widthFraction, float uExtent,
                                  const EffectParams* params);
};
