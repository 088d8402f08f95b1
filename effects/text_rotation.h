// Effect types 6 to 9: the title spins in or out (three turns while it grows from or shrinks to a
// fifth of its size), or is squashed into a thin band above or below its centre while it fades.
#pragma once

#include "framework/base_title.h"

class CTextRotation : public CBaseTitle {
 public:
  using CBaseTitle::CBaseTitle;

  // Each: E_FAIL for a null device cell, renderer or params, before any call; else S_OK.
  // Spins while the title fades in (alpha at least 1, progress below textFadeInEnd).
  virtual HRESULT DrawSpinIn(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                             float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                             float textFadeInEnd, float textFadeOutStart);
  // Spins while the title fades out (alpha at least 1, progress above textFadeOutStart).
  virtual HRESULT DrawSpinOut(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                              float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                              float textFadeInEnd, float textFadeOutStart);
  // The title's height follows its alpha (a fifth at 0), its centre moved up (above nonzero) or
  // down by up to 0.4 of its half height.
  virtual HRESULT DrawSquash(INT32 above, DeviceCell* deviceCell, INT64 currentTime, INT64 duration,
                             float plateFadeInEnd, float plateFadeOutStart, IEffectRenderer* renderer,
                             const EffectParams* params, float textFadeInEnd, float textFadeOutStart);

 private:
  enum class Motion { kSpinIn, kSpinOut, kSquashAbove, kSquashBelow };
  HRESULT DrawFrame(Motion motion, DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                    float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params, float textFadeInEnd,
                    float textFadeOutStart);
};
