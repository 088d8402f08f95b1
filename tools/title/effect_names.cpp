/*
 * Keeps the table that ties each effect name to an effect type and a wipe mode, and hands it out
 * by reference. The table is built on the first call and lives until the program ends, so callers
 * may keep the reference and pointers to its rows. Nothing here searches it; looking up a name is
 * left to the caller.
 */
#include "tools/title/effect_names.h"

#include "host/effect_codes.h"

namespace vesparo::render {

const std::vector<EffectName>& EffectNames() {
  using namespace effect_type;
  // The first six names share kFadeInFadeOut and differ only in wipe mode, so going from a type
  // back to a name has to compare both numbers. The other rows carry kFade as their wipe mode. Row
  // order is part of the contract in the header, so a new name goes where the README lists it.
  static const std::vector<EffectName> names = {{"fade", kFadeInFadeOut, wipe_mode::kFade},
                                                {"wipe-in", kFadeInFadeOut, wipe_mode::kWipeIn},
                                                {"wipe-out", kFadeInFadeOut, wipe_mode::kWipeOut},
                                                {"squeeze-in", kFadeInFadeOut, wipe_mode::kSqueezeIn},
                                                {"squeeze-out", kFadeInFadeOut, wipe_mode::kSqueezeOut},
                                                {"widen-late", kFadeInFadeOut, wipe_mode::kWidenLate},
                                                {"slide-in-left", kSlideInLeft, wipe_mode::kFade},
                                                {"slide-in-right", kSlideInRight, wipe_mode::kFade},
                                                {"slide-out-left", kSlideOutLeft, wipe_mode::kFade},
                                                {"slide-out-right", kSlideOutRight, wipe_mode::kFade},
                                                {"wide-in", kWideIn, wipe_mode::kFade},
                                                {"wide-out", kWideOut, wipe_mode::kFade},
                                                {"spin-in", kSpinIn, wipe_mode::kFade},
                                                {"spin-out", kSpinOut, wipe_mode::kFade},
                                                {"squash-up", kSquashAbove, wipe_mode::kFade},
                                                {"squash-down", kSquashBelow, wipe_mode::kFade},
                                                {"zoom-in", kZoomIn, wipe_mode::kFade},
                                                {"zoom-out", kZoomOut, wipe_mode::kFade},
                                                {"roll-up", kRollUp, wipe_mode::kFade},
                                                {"roll-down", kRollDown, wipe_mode::kFade},
                                                {"reveal", kInvidualText, wipe_mode::kFade}};
  return names;
}

}  // namespace vesparo::render
