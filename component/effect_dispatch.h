// The dispatch table: for each effect type, how its effect object is made, which of its draw
// operations a frame calls, and the title's envelope bounds. An effect class plugs in by changing
// its own rows in dispatch_table.cpp, e.g.
//   {6, MakeEffect<CTextRotation>, CallOperation<CTextRotation, &CTextRotation::DrawSpinIn>, 0.2f, 0.7f},
#pragma once

#include <memory>
#include <new>

#include "framework/base_title.h"

// What a new effect object copies from the component.
struct EffectConstruction {
  INT32 width;
  INT32 height;
  float scale;
};

// The draw argument list of one frame, as the dispatcher fills it.
struct DrawArguments {
  DeviceCell* deviceCell;
  INT64 currentTime;
  INT64 duration;  // the host's duration minus one
  float plateFadeInEnd;
  float plateFadeOutStart;
  IEffectRenderer* renderer;
  const EffectParams* params;
  const GlyphBoxList* glyphBoxes;  // the component's own list, not a copy
  float textFadeInEnd;
  float textFadeOutStart;
};

// Makes an effect object; null when its memory cannot be obtained.
using EffectMaker = std::unique_ptr<CBaseTitle> (*)(const EffectConstruction& construction);
// Calls one draw operation on an effect object that the row's maker made.
using EffectOperation = HRESULT (*)(CBaseTitle& effect, const DrawArguments& arguments);

struct DispatchRow {
  INT32 effectType;
  EffectMaker make;
  EffectOperation draw;
  float textFadeInEnd;
  float textFadeOutStart;
};

// The envelope bounds of the plate, the same for every effect type.
inline constexpr float kPlateFadeInEnd = 0.2f;
inline constexpr float kPlateFadeOutStart = 0.7f;

// The row for an effect type; types without a row of their own get the default draw's.
const DispatchRow& SelectDispatchRow(INT32 effectType);

template <class Effect>
std::unique_ptr<CBaseTitle> MakeEffect(const EffectConstruction& c) {
  return std::unique_ptr<CBaseTitle>(new (std::nothrow) Effect(c.width, c.height, c.scale));
}

// The draw operation of the plain argument list.
template <class Effect>
using PlainOperation = HRESULT (Effect::*)(DeviceCell*, INT64, INT64, float, float, IEffectRenderer*,
                                           const EffectParams*, float, float);
// The same list with the glyph boxes between params and textFadeInEnd.
template <class Effect>
using GlyphOperation = HRESULT (Effect::*)(DeviceCell*, INT64, INT64, float, float, IEffectRenderer*,
                                           const EffectParams*, const GlyphBoxList*, float, float);
// The plain list after one leading int32 argument.
template <class Effect>
using LeadingOperation = HRESULT (Effect::*)(INT32, DeviceCell*, INT64, INT64, float, float, IEffectRenderer*,
                                             const EffectParams*, float, float);

template <class Effect, PlainOperation<Effect> Operation>
HRESULT CallOperation(CBaseTitle& effect, const DrawArguments& a) {
  return (static_cast<Effect&>(effect).*Operation)(a.deviceCell, a.currentTime, a.duration, a.plateFadeInEnd,
                                                   a.plateFadeOutStart, a.renderer, a.params, a.textFadeInEnd,
                                                   a.textFadeOutStart);
}

template <class Effect, GlyphOperation<Effect> Operation>
HRESULT CallGlyphOperation(CBaseTitle& effect, const DrawArguments& a) {
  return (static_cast<Effect&>(effect).*Operation)(a.deviceCell, a.currentTime, a.duration, a.plateFadeInEnd,
                                                   a.plateFadeOutStart, a.renderer, a.params, a.glyphBoxes,
                                                   a.textFadeInEnd, a.textFadeOutStart);
}

template <class Effect, INT32 Leading, LeadingOperation<Effect> Operation>
HRESULT CallLeadingOperation(CBaseTitle& effect, const DrawArguments& a) {
  return (static_cast<Effect&>(effect).*Operation)(Leading, a.deviceCell, a.currentTime, a.duration, a.plateFadeInEnd,
                                                   a.plateFadeOutStart, a.renderer, a.params, a.textFadeInEnd,
                                                   a.textFadeOutStart);
}

// The virtual Draw of any effect (the default draw unless the class overrides it).
inline HRESULT CallDraw(CBaseTitle& effect, const DrawArguments& a) {
  return effect.Draw(a.deviceCell, a.currentTime, a.duration, a.plateFadeInEnd, a.plateFadeOutStart, a.renderer,
                     a.params, a.textFadeInEnd, a.textFadeOutStart);
}

// The virtual DrawGlyphs of any effect.
inline HRESULT CallDrawGlyphs(CBaseTitle& effect, const DrawArguments& a) {
  return effect.DrawGlyphs(a.deviceCell, a.currentTime, a.duration, a.plateFadeInEnd, a.plateFadeOutStart, a.renderer,
                           a.params, a.glyphBoxes, a.textFadeInEnd, a.textFadeOutStart);
}
