// Effect types 14 to 17: the title slides in from beyond the left or right edge of the frame while
// it fades in, or out past one of them while it fades out; the plate travels with it.
#pragma once

#include "framework/base_title.h"

class CSlideTitle : public CBaseTitle {
 public:
  using CBaseTitle::CBaseTitle;

  // Each: E_FAIL for a null device cell, renderer or params, before any call; else S_OK.
  // The left edge runs from minus the title's width to its place over [0, textFadeInEnd].
  virtual HRESULT DrawSlideInLeft(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                  float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                  float textFadeInEnd, float textFadeOutStart);
  // The left edge runs from the frame's right edge to its place over [0, textFadeInEnd].
  virtual HRESULT DrawSlideInRight(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   float textFadeInEnd, float textFadeOutStart);
  // The left edge runs from its place to minus the title's width over [textFadeOutStart, 1].
  virtual HRESULT DrawSlideOutLeft(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   float textFadeInEnd, float textFadeOutStart);
  // The left edge L runs from its place to frame width + 2 L over [textFadeOutStart, 1].
  virtual HRESULT DrawSlideOutRight(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                    float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                    float textFadeInEnd, float textFadeOutStart);

  // One frame with the title and its plate at rect; the title keeps its own size, scaled by
  // rect's height, centred on rect. S_OK (E_FAIL only for a null renderer).
  HRESULT DrawSlideFrame(DeviceCell* deviceCell, float progress, float plateFadeInEnd, float plateFadeOutStart,
                         IEffectRenderer* renderer, float textFadeInEnd, float textFadeOutStart,
                         const EffectParams* params, const RECT& rect);

 private:
  template <class LeftEdgeRule>
  HRESULT DrawSlide(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                    float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params, float textFadeInEnd,
                    float textFadeOutStart, LeftEdgeRule rule);

  // The title surface's width in output pixels; a renderer reporting 0 for either side counts
  // as a surface 960 pixels wide.
  INT32 TitleWidth(IEffectRenderer* renderer) const;
};
