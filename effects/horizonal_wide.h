// Effect types 4 and 5: the title and its plate are stretched sideways by up to 30 percent of the
// start rectangle's width, contracting to the title's own width while it fades in (type 4) or
// stretching while it fades out (type 5).
#pragma once

#include "framework/base_title.h"

class CHorizonalWide : public CBaseTitle {
 public:
  using CBaseTitle::CBaseTitle;

  // Unlike the other effects, only a zero duration is taken as 1; a negative one is used as it
  // stands. Each: E_FAIL for a null device cell, renderer or params, before any call; else S_OK.
  HRESULT DrawWideIn(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                     float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                     float textFadeInEnd, float textFadeOutStart);
  HRESULT DrawWideOut(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                      float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                      float textFadeInEnd, float textFadeOutStart);

  // One frame at the given progress; stretchIn 1 contracts over [0, textFadeInEnd], 0 stretches
  // after textFadeOutStart.
  HRESULT DrawWide(INT32 stretchIn, DeviceCell* deviceCell, float progress, float plateFadeInEnd,
                   float plateFadeOutStart, float textFadeInEnd, float textFadeOutStart, IEffectRenderer* renderer,
                   const EffectParams* params);
};
