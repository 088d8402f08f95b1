// One row per effect type. Rows whose effect class has not been written yet make a CBaseTitle and
// use its default draw; each keeps the title bounds its effect will receive.
#include "component/effect_dispatch.h"
#include "effects/credit_title.h"
#include "effects/invidual_text.h"

namespace {

constexpr DispatchRow kDefaultRow = {-1, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f};

constexpr DispatchRow kRows[] = {
    // 2: fade in and fade out (CFadeInFadeOutNormal, Draw)
    {2, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 3: character reveal (CInvidualText, DrawGlyphs with the glyph boxes)
    {3, MakeEffect<CInvidualText>, CallDrawGlyphs, 0.2f, 0.7f},
    // 4: horizontal wide in (CHorizonalWide, DrawWideIn)
    {4, MakeEffect<CBaseTitle>, CallDraw, 0.3f, 0.8f},
    // 5: horizontal wide out (CHorizonalWide, DrawWideOut)
    {5, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 6: spin in (CTextRotation, DrawSpinIn)
    {6, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 7: spin out (CTextRotation, DrawSpinOut)
    {7, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 8: squash with leading above = 1 (CTextRotation, DrawSquash)
    {8, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 9: squash with leading above = 0 (CTextRotation, DrawSquash)
    {9, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 10: zoom in (CZoomTranslate, DrawZoomIn)
    {10, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 11: zoom out (CZoomTranslate, DrawZoomOut)
    {11, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 12: credit roll up (CCreditTitle, DrawRollUp with the glyph boxes)
    {12, MakeEffect<CCreditTitle>, CallGlyphOperation<CCreditTitle, &CCreditTitle::DrawRollUp>, 0.2f, 0.8f},
    // 13: credit roll down (CCreditTitle, DrawRollDown with the glyph boxes)
    {13, MakeEffect<CCreditTitle>, CallGlyphOperation<CCreditTitle, &CCreditTitle::DrawRollDown>, 0.2f, 0.8f},
    // 14: slide in from the left (CSlideTitle, DrawSlideInLeft)
    {14, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 15: slide in from the right (CSlideTitle, DrawSlideInRight)
    {15, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 16: slide out to the left (CSlideTitle, DrawSlideOutLeft)
    {16, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
    // 17: slide out to the right (CSlideTitle, DrawSlideOutRight)
    {17, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f},
};

}  // namespace

const DispatchRow& SelectDispatchRow(INT32 effectType) {
  for (const DispatchRow& row : kRows)
    if (row.effectType == effectType) return row;
  return kDefaultRow;
}
