#include "framework/base_title.h"

HRESULT CBaseTitle::DrawGlyphs(DeviceCell*, INT64, INT64, float, float, IEffectRenderer*, const EffectParams*,
                               const GlyphBoxList*, float, float) {
  return E_FAIL;
}

HRESULT CBaseTitle::Draw(DeviceCell*, INT64, INT64, float, float, IEffectRenderer*, const EffectParams*, float,
                         float) {
  return E_NOTIMPL;
}
