// The host's effect request: which effect, where the title stands, how it may move, its plate and
// eight effect-specific key and value pairs. Read only, never kept; its layout is fixed.
#pragma once

#include <cstddef>

#include "host/win32_types.h"

struct EffectProperty {
  INT32 key;
  INT32 value;
};

constexpr int kEffectPropertyCount = 8;

struct EffectParams {
  INT32 effectType;
  EffectProperty properties[kEffectPropertyCount];
  UINT32 plateStyle;  // bits 16-31 envelope kind, 8-15 gradient kind, 0-7 shadow kind; 0: no plate
  COLORREF plateColor;
  INT32 plateAlpha;
  RECT startRect;
};

static_assert(sizeof(EffectParams) == 96);
static_assert(offsetof(EffectParams, properties) == 4 && offsetof(EffectParams, plateStyle) == 68);
static_assert(offsetof(EffectParams, plateColor) == 72 && offsetof(EffectParams, plateAlpha) == 76);
static_assert(offsetof(EffectParams, startRect) == 80);
