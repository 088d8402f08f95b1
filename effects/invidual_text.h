// The character reveal (effect type 3): the title's characters come in one after the other, each a
// textured quad cut out of the title surface, fading in (and, if asked, shrinking from 2.4 times its
// size) over its own slice of the first part of the effect. During the first fifth the characters
// turn once about a chosen axis; optionally the whole title and its plate turn once about the frame
// centre over the effect. After textFadeOutStart all characters fade out together.
#pragma once

#include "framework/base_title.h"

class CInvidualText : public CBaseTitle {
 public:
  using CBaseTitle::CBaseTitle;

  // E_FAIL for a null device cell, renderer or params; else S_OK whatever was drawn. A null glyph
  // box list draws as an empty one.
  HRESULT DrawGlyphs(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                     float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                     const GlyphBoxList* glyphBoxes, float textFadeInEnd, float textFadeOutStart) override;

  float m_charHalfHeight = 0.0f;

 private:
  struct RevealFrame;
  struct SceneBox;
  // One character at local progress u (0 < u <= 1): its half height, world transform and quad.
  void DrawCharacter(const RevealFrame& frame, const GlyphBox& box, float u);
  D3DXMATRIX CharacterWorld(const RevealFrame& frame, const SceneBox& scene, float grow) const;
};
