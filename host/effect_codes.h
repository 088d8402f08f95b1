// The numbers of the effect request's contract, each under one name: the effect types, the keys of
// the effect properties with their values, and the three fields of the plate style code. The host
// writes them into an EffectParams; the component reads them by the same names.
//
// fuzz/make_seeds.py reads the `inline constexpr` lines of this file: keep one constant a line.
#pragma once

#include "host/win32_types.h"

// EffectParams::effectType. Any value without a name here (0, 1, negative, above 17) draws the
// default draw: the whole title texture, fully opaque.
namespace effect_type {
inline constexpr INT32 kNone = -1;  // what the component remembers before its first request
inline constexpr INT32 kFadeInFadeOut = 2;
inline constexpr INT32 kInvidualText = 3;  // the character-by-character reveal
inline constexpr INT32 kWideIn = 4;
inline constexpr INT32 kWideOut = 5;
inline constexpr INT32 kSpinIn = 6;
inline constexpr INT32 kSpinOut = 7;
inline constexpr INT32 kSquashAbove = 8;  // the squash with its leading above
inline constexpr INT32 kSquashBelow = 9;
inline constexpr INT32 kZoomIn = 10;
inline constexpr INT32 kZoomOut = 11;
inline constexpr INT32 kRollUp = 12;
inline constexpr INT32 kRollDown = 13;
inline constexpr INT32 kSlideInLeft = 14;
inline constexpr INT32 kSlideInRight = 15;
inline constexpr INT32 kSlideOutLeft = 16;
inline constexpr INT32 kSlideOutRight = 17;
}  // namespace effect_type

// EffectProperty::key. A key that is absent reads as 0. Keys 1, 2 and 3 stand in this order among
// the pairs: each is looked for from the pair where the one before it was found.
namespace property_key {
inline constexpr INT32 kTargetLeft = 1;     // percent of the output width
inline constexpr INT32 kTargetTop = 2;      // percent of the output height
inline constexpr INT32 kTargetRight = 3;    // percent of the output width
inline constexpr INT32 kTargetBottom = 4;   // percent of the output height; 0: no movement
inline constexpr INT32 kWipeMode = 5;       // of the fade effect: a wipe_mode value
inline constexpr INT32 kGrow = 6;           // of the reveal: nonzero starts each character at 2.4 times its size
inline constexpr INT32 kTurnAxis = 7;       // of the reveal: a turn_axis value
inline constexpr INT32 kSpin = 8;           // of the reveal: nonzero turns the title once about the frame centre
inline constexpr INT32 kZoomStartSize = 9;  // of the zoom: the start size in kZoomSizeUnit parts
}  // namespace property_key

// Values of property_key::kWipeMode; 0 and negative values give the plain fade.
namespace wipe_mode {
inline constexpr INT32 kFade = 0;
inline constexpr INT32 kWipeIn = 1;
inline constexpr INT32 kWipeOut = 2;
inline constexpr INT32 kSqueezeIn = 3;
inline constexpr INT32 kSqueezeOut = 4;
inline constexpr INT32 kWidenLate = 5;  // and every value above: zero width until late, then widening
}  // namespace wipe_mode

// Values of property_key::kTurnAxis; any other value: no turn.
namespace turn_axis {
inline constexpr INT32 kNone = 0;  // and every value without a name
inline constexpr INT32 kX = 1;
inline constexpr INT32 kY = 2;
inline constexpr INT32 kZ = 3;
}  // namespace turn_axis

// property_key::kZoomStartSize: the full size, and the start size when the key is absent, 0 or negative.
inline constexpr INT32 kZoomSizeUnit = 100000;
inline constexpr INT32 kDefaultZoomStartSize = 35000;

// EffectParams::plateStyle: bits 16 to 31 the envelope kind, 8 to 15 the gradient kind, 0 to 7 the
// shadow kind; a style of 0 as a whole draws no plate.
namespace plate_envelope {
inline constexpr UINT32 kConstant = 1;  // and every value without a name: constant alpha
inline constexpr UINT32 kFadeInOut = 2;
inline constexpr UINT32 kWipeInFadeOut = 4;
inline constexpr UINT32 kFadeInWipeOut = 5;
}  // namespace plate_envelope

namespace plate_gradient {
inline constexpr UINT32 kUniform = 0;       // and every value without a name
inline constexpr UINT32 kOpaqueLeft = 2;    // faint right
inline constexpr UINT32 kOpaqueRight = 3;   // faint left
inline constexpr UINT32 kOpaqueTop = 4;     // faint bottom
inline constexpr UINT32 kOpaqueBottom = 5;  // faint top
}  // namespace plate_gradient

namespace plate_shadow {
inline constexpr UINT32 kNone = 0;  // and every value without a name
inline constexpr UINT32 kBlack = 1;
inline constexpr UINT32 kWhite = 2;
}  // namespace plate_shadow

constexpr UINT32 PlateStyle(UINT32 envelope, UINT32 gradient, UINT32 shadow) {
  return (envelope << 16) | ((gradient & 0xFFu) << 8) | (shadow & 0xFFu);
}
constexpr UINT32 PlateEnvelopeKind(UINT32 plateStyle) { return plateStyle >> 16; }
constexpr UINT32 PlateGradientKind(UINT32 plateStyle) { return (plateStyle >> 8) & 0xFFu; }
constexpr UINT32 PlateShadowKind(UINT32 plateStyle) { return plateStyle & 0xFFu; }
