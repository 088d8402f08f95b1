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
#include "host/effect_codes.h"

namespace {

// Kept out of kRows, so its effectType is never compared; the row is reached only when the search
// finds nothing.
constexpr DispatchRow kDefaultRow = {effect_type::kNone, MakeEffect<CBaseTitle>, CallDraw, 0.2f, 0.7f};

// The maker and the operation of a row must name the same class: CallOperation, CallGlyphOperation
// and CallLeadingOperation static_cast the effect to their own class with no run-time check.
// CallDraw and CallDrawGlyphs go through virtual methods and fit any effect. The two floats are
// textFadeInEnd and textFadeOutStart, so kWideIn passes 0.3 and 0.8 where kWideOut passes 0.2 and
// 0.7. The squash rows share DrawSquash and differ only in its leading argument, 1 or 0.
constexpr DispatchRow kRows[] = {
    {effect_type::kFadeInFadeOut, MakeEffect<CFadeInFadeOutNormal>, CallDraw, 0.2f, 0.7f},
    {effect_type::kInvidualText, MakeEffect<CInvidualText>, CallDrawGlyphs, 0.2f, 0.7f},
    {effect_type::kWideIn, MakeEffect<CHorizonalWide>, CallOperation<CHorizonalWide, &CHorizonalWide::DrawWideIn>, 0.3f,
     0.8f},
    {effect_type::kWideOut, MakeEffect<CHorizonalWide>, CallOperation<CHorizonalWide, &CHorizonalWide::DrawWideOut>,
     0.2f, 0.7f},
    {effect_type::kSpinIn, MakeEffect<CTextRotation>, CallOperation<CTextRotation, &CTextRotation::DrawSpinIn>, 0.2f,
     0.7f},
    {effect_type::kSpinOut, MakeEffect<CTextRotation>, CallOperation<CTextRotation, &CTextRotation::DrawSpinOut>, 0.2f,
     0.7f},
    {effect_type::kSquashAbove, MakeEffect<CTextRotation>,
     CallLeadingOperation<CTextRotation, 1, &CTextRotation::DrawSquash>, 0.2f, 0.7f},
    {effect_type::kSquashBelow, MakeEffect<CTextRotation>,
     CallLeadingOperation<CTextRotation, 0, &CTextRotation::DrawSquash>, 0.2f, 0.7f},
    {effect_type::kZoomIn, MakeEffect<CZoomTranslate>, CallOperation<CZoomTranslate, &CZoomTranslate::DrawZoomIn>, 0.2f,
     0.7f},
    {effect_type::kZoomOut, MakeEffect<CZoomTranslate>, CallOperation<CZoomTranslate, &CZoomTranslate::DrawZoomOut>,
     0.2f, 0.7f},
    {effect_type::kRollUp, MakeEffect<CCreditTitle>, CallGlyphOperation<CCreditTitle, &CCreditTitle::DrawRollUp>, 0.2f,
     0.8f},
    {effect_type::kRollDown, MakeEffect<CCreditTitle>, CallGlyphOperation<CCreditTitle, &CCreditTitle::DrawRollDown>,
     0.2f, 0.8f},
    {effect_type::kSlideInLeft, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideInLeft>,
     0.2f, 0.7f},
    {effect_type::kSlideInRight, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideInRight>,
     0.2f, 0.7f},
    {effect_type::kSlideOutLeft, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideOutLeft>,
     0.2f, 0.7f},
    {effect_type::kSlideOutRight, MakeEffect<CSlideTitle>, CallOperation<CSlideTitle, &CSlideTitle::DrawSlideOutRight>,
     0.2f, 0.7f},
};

}  // namespace

// The reference is to a constant with static storage, so callers may keep it without owning it.
const DispatchRow& SelectDispatchRow(INT32 effectType) {
  // The first matching row wins, so a second row for the same type would never be reached.
  for (const DispatchRow& row : kRows)
    if (row.effectType == effectType) return row;
  // kNone ends up here too, as does a negative or unknown value, so the caller needs no check for
  // a missing row.
  return kDefaultRow;
}
