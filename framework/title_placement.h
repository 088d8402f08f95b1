// Where the title stands at a given progress: the start rectangle of the request, moving linearly
// to the target that properties 1 to 4 give in percent of the output size.
#pragma once

#include "host/effect_params.h"

class CBaseTitle;

// The value of the first pair from startPair on whose key matches, and where the scan stopped:
// that pair's index, or kEffectPropertyCount when no pair matched (the value is then 0).
struct PropertyLookup {
  INT32 value;
  int stoppedAt;
};
PropertyLookup FindProperty(const EffectParams* params, INT32 key, int startPair);

// The title rectangle at progress, in output pixels, for the effect's output size. Without a
// target (key 4 absent or 0) it is startRect. Keys 2 and 3 are looked up only from where the
// previous key was found, so a host stores keys 1, 2, 3 in that order. Progress is not clamped.
RECT PlaceTitleRect(const CBaseTitle* effect, float progress, const RECT& startRect, const EffectParams* params);
