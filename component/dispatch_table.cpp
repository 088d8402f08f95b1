// One row per effect type: the class it makes, the operation it calls and the title bounds it passes.
// Any type without a row makes a CBaseTitle and uses its default draw.
#include "component/effect_dispatch.h"
#include "effects/credit_title.h"
#include "effects/fade_in_fade_out_normal.h"
#include "effects/horizonal_wide.h"
#include "effects/invidual_text.h"
#include "effects/slide_title.h"
#include "effects/text_rotation.h"
#include "effects/zoom_translate.h"

namespace {

constexpr DispatchRow kDefaultRow = {-1, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f};

constexpr DispatchRow kRows[] = {
    // 2: fade in and fade out (CFadeInFadeOutNormal, Draw)
    {2, MakeEffect<CFadeInFadeOutNormal>, CallDraw, 0.2f, 0.7f},
    // 3: character reveal (CInvidualText, DrawGlyphs with the glyph boxes)
    {3, MakeEffect<CInvidualText>, CallDrawGlyphs, 0.2f, 0.7f},
    // 4: horizontal wide in (CHorizonalWide, DrawWideIn)
    {4, MakeEffect<CHorizonalWide>, CallOperation<CHorizonalWide, &CHorizonalWide::DrawWideIn>, 0.3f, 0.8f},
    // 5: horizontal wide out (CHorizonalWide, DrawWideOut)
    {5, MakeEffect<CHorizonalWide>, CallOperation<CHorizonalWide, &CHorizonalWide::DrawWideOut>, 0.2f, 0.7f},
    // 6: spin in (CTextRotation, DrawSpinIn)
    {6, MakeEffect<CTextRotation>, CallOperation<CTextRotation, &CTextRotation::DrawSpinIn>, 0.2f, 0.7f},
    // 7: spin out (CTextRotation, DrawSpinOut)
    {7, MakeEffect<CTextRotation>, CallOperation<CTextRotation, &CTextRotation::DrawSpinOut>, 0.2f, 0.7f},
    // 8: squash with leading above = 1 (CTextRotation, DrawSquash)
    {8, MakeEffect<CTextRotation>, CallLeadingOperation<CTextRotation, 1, &CTextRotation::DrawSquash>, 0.2f, 0.7f},
    // 9: squash with leading above = 0 (CTextRotation, DrawSquash)
    {9, MakeEffect<CTextRotation>, CallLeadingOperation<CTextRotation, 0, &CTextRotation::DrawSquash>, 0.2f, 0.7f},
    // 10: zoom in (CZoomTranslate, DrawZoomIn)
    {10, MakeEffect<CZoomTranslate>, CallOperation<CZoomTranslate, &CZoomTranslate::DrawZoomIn>, 0.2f, 0.7f},
    // 11: zoom out (CZoomTranslate, DrawZoomOut)
    {11, MakeEffect<CZoomTranslate>, CallOperation<CZoomTranslate, &CZoomTranslate::DrawZoomOut>, 0.2f, 0.7f},
    // 12: credit roll up (CCreditTitle, DrawRollUp with the glyph boxes)
    {12, MakeEffect<CCreditTitle>, CallGlyphOperation<CCreditTitle, &CCreditTitle::DrawRollUp>, 0.2f, 0.8f},
    // 13: credit roll down (CCreditTitle, DrawRollDown with the glyph boxes)
    {13, MakeEffect<CCreditTitle>, CallGlyphOperation<CCreditTitle, &CCreditTitle::DrawRollDown>, 0.2f, 0.8f},
    // 14: slide in from the left (CSlideTitle, DrawSlideInLeft)
    {14, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideInLeft>, 0.2f, 0.7f},
    // 15: slide in from the right (CSlideTitle, DrawSlideInRight)
    {15, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideInRight>, 0.2f, 0.7f},
    // 16: slide out to the left (CSlideTitle, DrawSlideOutLeft)
    {16, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideOutLeft>, 0.2f, 0.7f},
    // 17: slide out to the right (CSlideTitle, DrawSlideOutRight)
    {17, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideOutRight>, 0.2f, 0.7f},
};

}  // namespace

const DispatchRow& SelectDispatchRow(INT32 effectType) {
  for (const DispatchRow& row : kRows)
    if (row.effectType == effectType) return row;
  return kDefaultRow;
}
