// The fixed table of frames that the trace drives the component through: every effect type from
// -1 to 18 at a spread of times (the start, inside each phase, the last unit, past the end) and
// durations 0, 1 and 100, under a few requests with and without plates and targets.
#pragma once

#include <string>
#include <vector>

#include "host/effect_params.h"

namespace vesparo::trace {

// One request and frame size, drawn for every effect type and time.
struct Setup {
  std::string name;
  INT32 frameWidth;
  INT32 frameHeight;
  EffectParams params;  // effectType is set per frame
  UINT titleWidth;      // what the renderer reports for the title surface
  UINT titleHeight;
};

struct Timing {
  INT64 time;
  INT64 duration;
};

std::vector<Setup> TraceSetups();
std::vector<INT32> TraceEffectTypes();
std::vector<Timing> TraceTimings();

}  // namespace vesparo::trace
