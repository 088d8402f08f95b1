// The effect names title files accept, each with the effect type and wipe mode it stands for.
#pragma once

#include <vector>

namespace vesparo::render {

// The effect names the title file accepts, with their effect types, in the order of the README.
struct EffectName {
  const char* name;
  int type;
  int wipeMode;
};
const std::vector<EffectName>& EffectNames();

}  // namespace vesparo::render
