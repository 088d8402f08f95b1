// The base class of every title effect: the output size and surface scale copied when the effect
// object is made, and the draw operations that the dispatcher calls once per frame.
#pragma once

#include "framework/device_cell.h"
#include "framework/output_size.h"
#include "host/effect_params.h"
#include "host/host_interfaces.h"
#include "host/glyph_box.h"

class CBaseTitle {
 public:
  CBaseTitle(INT32 width, INT32 height, float scale) : m_width(width), m_height(height), m_scale(scale) {}
  virtual ~CBaseTitle() = default;
  CBaseTitle(const CBaseTitle&) = delete;
  CBaseTitle& operator=(const CBaseTitle&) = delete;

  // Draws one frame from the glyph boxes; the base has none to draw and reports E_FAIL.
  virtual HRESULT DrawGlyphs(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                             float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                             const GlyphBoxList* glyphBoxes, float textFadeInEnd, float textFadeOutStart);

  // Draws one frame; the base draws the plate (with its envelope) and the whole title, fully
  // opaque, over the placed rectangle. E_FAIL for a null device cell, renderer or params; S_OK once
  // drawing has begun, whatever the plate and the quad came to.
  virtual HRESULT Draw(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                       float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                       float textFadeInEnd, float textFadeOutStart);

  // The effect's output size, the pair that the framework routines receive.
  OutputSize Size() const { return {m_width, m_height}; }

  INT32 m_width;
  INT32 m_height;
  float m_scale;
};
