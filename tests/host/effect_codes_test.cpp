// The contract's numbers as the host and the component spell them: each name holds the number that
// the effect request's or the text record's layout gives it (the font's weight and quality: the
// number GDI gives it), so a host that writes the name is understood.
#include <gtest/gtest.h>

#include "host/effect_codes.h"
#include "host/title_text_codes.h"

namespace {

// Pairs a constant with the number it must hold. The wide signed type keeps -1 apart from its
// unsigned 32-bit image: a kNone of an unsigned 32-bit type would arrive as 4294967295 and fail.
struct Code {
  const char* name;
  long long value;
  // Written as a literal in each row and never taken from the headers, so that renumbering a
  // constant there cannot change both sides of the comparison at once.
  long long contract;
};

TEST(EffectCodes, EveryNameHoldsTheContractsNumber) {
  // The numbers have gaps that must stay: the effect types go from -1 to 2, the envelopes from 2
  // to 4, the gradients from 0 to 2 and the alignments from 0 to 5. Closing a gap by numbering the
  // names in sequence would shift those after it. Nothing here notices a constant that has no row,
  // so a new name needs its row added by hand.
  const Code codes[] = {
      {"effect_type::kNone", effect_type::kNone, -1},
      {"effect_type::kFadeInFadeOut", effect_type::kFadeInFadeOut, 2},
      {"effect_type::kInvidualText", effect_type::kInvidualText, 3},
      {"effect_type::kWideIn", effect_type::kWideIn, 4},
      {"effect_type::kWideOut", effect_type::kWideOut, 5},
      {"effect_type::kSpinIn", effect_type::kSpinIn, 6},
      {"effect_type::kSpinOut", effect_type::kSpinOut, 7},
      {"effect_type::kSquashAbove", effect_type::kSquashAbove, 8},
      {"effect_type::kSquashBelow", effect_type::kSquashBelow, 9},
      {"effect_type::kZoomIn", effect_type::kZoomIn, 10},
      {"effect_type::kZoomOut", effect_type::kZoomOut, 11},
      {"effect_type::kRollUp", effect_type::kRollUp, 12},
      {"effect_type::kRollDown", effect_type::kRollDown, 13},
      {"effect_type::kSlideInLeft", effect_type::kSlideInLeft, 14},
      {"effect_type::kSlideInRight", effect_type::kSlideInRight, 15},
      {"effect_type::kSlideOutLeft", effect_type::kSlideOutLeft, 16},
      {"effect_type::kSlideOutRight", effect_type::kSlideOutRight, 17},
      {"property_key::kTargetLeft", property_key::kTargetLeft, 1},
      {"property_key::kTargetTop", property_key::kTargetTop, 2},
      {"property_key::kTargetRight", property_key::kTargetRight, 3},
      {"property_key::kTargetBottom", property_key::kTargetBottom, 4},
      {"property_key::kWipeMode", property_key::kWipeMode, 5},
      {"property_key::kGrow", property_key::kGrow, 6},
      {"property_key::kTurnAxis", property_key::kTurnAxis, 7},
      {"property_key::kSpin", property_key::kSpin, 8},
      {"property_key::kZoomStartSize", property_key::kZoomStartSize, 9},
      {"wipe_mode::kFade", wipe_mode::kFade, 0},
      {"wipe_mode::kWipeIn", wipe_mode::kWipeIn, 1},
      {"wipe_mode::kWipeOut", wipe_mode::kWipeOut, 2},
      {"wipe_mode::kSqueezeIn", wipe_mode::kSqueezeIn, 3},
      {"wipe_mode::kSqueezeOut", wipe_mode::kSqueezeOut, 4},
      {"wipe_mode::kWidenLate", wipe_mode::kWidenLate, 5},
      {"turn_axis::kNone", turn_axis::kNone, 0},
      {"turn_axis::kX", turn_axis::kX, 1},
      {"turn_axis::kY", turn_axis::kY, 2},
      {"turn_axis::kZ", turn_axis::kZ, 3},
      {"kZoomSizeUnit", kZoomSizeUnit, 100000},
      {"kDefaultZoomStartSize", kDefaultZoomStartSize, 35000},
      {"plate_envelope::kConstant", plate_envelope::kConstant, 1},
      {"plate_envelope::kFadeInOut", plate_envelope::kFadeInOut, 2},
      {"plate_envelope::kWipeInFadeOut", plate_envelope::kWipeInFadeOut, 4},
      {"plate_envelope::kFadeInWipeOut", plate_envelope::kFadeInWipeOut, 5},
      {"plate_gradient::kUniform", plate_gradient::kUniform, 0},
      {"plate_gradient::kOpaqueLeft", plate_gradient::kOpaqueLeft, 2},
      {"plate_gradient::kOpaqueRight", plate_gradient::kOpaqueRight, 3},
      {"plate_gradient::kOpaqueTop", plate_gradient::kOpaqueTop, 4},
      {"plate_gradient::kOpaqueBottom", plate_gradient::kOpaqueBottom, 5},
      {"plate_shadow::kNone", plate_shadow::kNone, 0},
      {"plate_shadow::kBlack", plate_shadow::kBlack, 1},
      {"plate_shadow::kWhite", plate_shadow::kWhite, 2},
      {"text_alignment::kLeftAligned", text_alignment::kLeftAligned, 0},
      {"text_alignment::kCentred", text_alignment::kCentred, 5},
      {"text_alignment::kRightAligned", text_alignment::kRightAligned, 6},
      {"font_weight::kNormal", font_weight::kNormal, 400},
      {"font_weight::kBold", font_weight::kBold, 700},
      {"font_quality::kAntialiased", font_quality::kAntialiased, 4},
  };
  // The name goes into the message because the same number occurs in several groups; 0, for
  // instance, is a wipe mode, a turn axis, a gradient, a shadow and an alignment. A mismatch does
  // not stop the loop, so one run lists every wrong constant.
  for (const Code& code : codes) EXPECT_EQ(code.value, code.contract) << code.name;
}

TEST(EffectCodes, ThePlateStyleHoldsEnvelopeGradientAndShadowInItsThreeFields) {
  // Three different non-zero kinds are used so that exchanged fields cannot pass. The envelope 2
  // lands at bit 16 (0x00020000), the gradient 3 at bit 8 (0x0300) and the shadow 1 at bit 0,
  // together 0x00020301.
  const UINT32 style = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
  EXPECT_EQ(style, 0x00020301u);
  // The three readers must undo PlateStyle, each returning its own field without bits of its
  // neighbours.
  EXPECT_EQ(PlateEnvelopeKind(style), 2u);
  EXPECT_EQ(PlateGradientKind(style), 3u);
  EXPECT_EQ(PlateShadowKind(style), 1u);
  // A raw value, since no named envelope is this large. It needs more than eight bits and has the
  // highest bit set, so a reader that masked to a byte would give 0xCD and one that extended the
  // sign would give 0xFFFFABCD.
  EXPECT_EQ(PlateEnvelopeKind(0xABCD0000u), 0xABCDu);  // the envelope kind takes all sixteen top bits
}

}  // namespace
