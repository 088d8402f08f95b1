// The credit roll (effect types 12 and 13): the title's lines scroll through the output frame, one
// textured quad per line, fading in over a band at the bottom edge and out over one at the top.
// The plate scrolls with the text. The line boxes are merged from the glyph boxes once and kept.
#pragma once

#include <list>

#include "framework/base_title.h"

class CCreditTitle : public CBaseTitle {
 public:
  CCreditTitle(INT32 width, INT32 height, float scale);
  ~CCreditTitle() override;

  // The text moves up from below the frame to above it over the duration.
  virtual HRESULT DrawRollUp(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                             float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                             const GlyphBoxList* glyphBoxes, float textFadeInEnd, float textFadeOutStart);
  // The same roll backwards: the text moves down from above the frame.
  virtual HRESULT DrawRollDown(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                               float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                               const GlyphBoxList* glyphBoxes, float textFadeInEnd, float textFadeOutStart);

  // One frame at roll progress p (0: the text's top at the frame's bottom edge, 1: its bottom at the
  // top edge). E_FAIL for a null device cell, renderer, params or glyph box list; else S_OK.
  HRESULT DrawCreditRoll(DeviceCell* deviceCell, float rollProgress, float plateFadeInEnd, float plateFadeOutStart,
                         const EffectParams* params, const GlyphBoxList* glyphBoxes, IEffectRenderer* renderer);

  // Appends one box per run of glyph boxes with a common top: the left of its first box, the right
  // of its last, the common top and the greatest bottom. Nothing for a null list or null lines.
  void BuildLineList(const GlyphBoxList* glyphBoxes, std::list<GlyphBox>* lines);

  std::list<GlyphBox> m_lines;
  float m_lineHalfHeight = 0.0f;

 private:
  // Nodes of an earlier line list, reused by the next rebuild so that a frame at progress 0
  // allocates nothing once the title's lines have been built.
  std::list<GlyphBox> m_spareLines;

  void AppendLine(std::list<GlyphBox>* lines, const GlyphBox& line);
};
