// Effect types 10 and 11: the title grows from a start size (property 9, in 1/100000 of its size;
// 0.35 by default) past its full size to 1.2 times it while it fades in, settles back within
// half the fade-in time again, and fades out at full size. Type 11 plays the same frames backwards.
#pragma once

#include "framework/base_title.h"

class CZoomTranslate : public CBaseTitle {
 public:
  using CBaseTitle::CBaseTitle;

  // Each: E_FAIL for a null device cell, renderer or params, before any call; else S_OK.
  virtual HRESULT DrawZoomIn(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                             float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                             float textFadeInEnd, float textFadeOutStart);
  // Draws what DrawZoomIn draws at progress 1 - currentTime / duration.
  virtual HRESULT DrawZoomOut(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                              float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                              float textFadeInEnd, float textFadeOutStart);

  // One frame at the given progress. S_OK (E_FAIL only for a null renderer).
  HRESULT DrawZoom(float progress, DeviceCell* deviceCell, float plateFadeInEnd, float plateFadeOutStart,
                   IEffectRenderer* renderer, const EffectParams* params, float textFadeInEnd, float textFadeOutStart);
};
