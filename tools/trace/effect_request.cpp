/*
 * Copies its arguments into a fresh parameter block, returned by value.
 */
#include "tools/trace/effect_request.h"

namespace vesparo::trace {

EffectParams Request(UINT32 plateStyle, COLORREF plateColor, INT32 plateAlpha, RECT startRect,
                     const std::vector<EffectProperty>& properties) {
  EffectParams params{};
  params.plateStyle = plateStyle;
  params.plateColor = plateColor;
  params.plateAlpha = plateAlpha;
  params.startRect = startRect;
  // Properties past kEffectPropertyCount are dropped without notice; with fewer, the remaining
  // slots stay value-initialised.
  for (std::size_t i = 0; i < properties.size() && i < kEffectPropertyCount; ++i) params.properties[i] = properties[i];
  return params;
}

}  // namespace vesparo::trace
