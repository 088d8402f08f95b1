#include "tools/title/effect_names.h"

namespace vesparo::render {

const std::vector<EffectName>& EffectNames() {
  static const std::vector<EffectName> names = {{"fade", 2, 0},
                                                {"wipe-in", 2, 1},
                                                {"wipe-out", 2, 2},
                                                {"squeeze-in", 2, 3},
                                                {"squeeze-out", 2, 4},
                                                {"widen-late", 2, 5},
                                                {"slide-in-left", 14, 0},
                                                {"slide-in-right", 15, 0},
                                                {"slide-out-left", 16, 0},
                                                {"slide-out-right", 17, 0},
                                                {"wide-in", 4, 0},
                                                {"wide-out", 5, 0},
                                                {"spin-in", 6, 0},
                                                {"spin-out", 7, 0},
                                                {"squash-up", 8, 0},
                                                {"squash-down", 9, 0},
                                                {"zoom-in", 10, 0},
                                                {"zoom-out", 11, 0},
                                                {"roll-up", 12, 0},
                                                {"roll-down", 13, 0},
                                                {"reveal", 3, 0}};
  return names;
}

}  // namespace vesparo::render
