// Whether every matrix and vertex a recording renderer received is finite: no infinite or NaN
// value may reach the host.
#pragma once

#include <cmath>

#include "tests/doubles/recording_renderer.h"

namespace vesparo::test_support {

inline bool AllRecordedValuesFinite(const vesparo::test_doubles::RecordingRenderer& renderer) {
  for (const auto& call : renderer.calls) {
    for (const auto& row : call.world.m)
      for (float value : row)
        if (!std::isfinite(value)) return false;
    for (const TitleVertex& v : call.quad.titleVertices)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.u) ||
          !std::isfinite(v.v))
        return false;
    for (const ColorVertex& v : call.quad.colorVertices)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  return true;
}

}  // namespace vesparo::test_support
