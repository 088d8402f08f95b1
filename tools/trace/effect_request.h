// An effect request of the trace's tables: a plate, a start rectangle and up to eight properties;
// the effect type is set per frame.
#pragma once

#include <vector>

#include "host/effect_params.h"

namespace vesparo::trace {

EffectParams Request(UINT32 plateStyle, COLORREF plateColor, INT32 plateAlpha, RECT startRect,
                     const std::vector<EffectProperty>& properties);

}  // namespace vesparo::trace
