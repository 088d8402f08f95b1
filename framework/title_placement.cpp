/*
 * Finds the title's target among the request's key and value pairs and blends it with the start
 * rectangle. PlaceTitleRect reads the bottom key first, as its value decides whether there is a
 * target, then the other three in a chain where each search resumes at the previous stop.
 */
#include "framework/title_placement.h"

#include "framework/base_title.h"
#include "host/effect_codes.h"
#include "host/safe_arithmetic.h"

namespace {

// Key lookup that continues from where the previous one stopped; nothing is read once a
// lookup has run off the end.
PropertyLookup FindPropertyAfter(const EffectParams* params, INT32 key, const PropertyLookup& previous) {
  // A missed key ends the chain, so the later lookups also yield 0, even if their keys stand
  // earlier in the array.
  if (previous.stoppedAt >= kEffectPropertyCount) return {0, kEffectPropertyCount};
  return FindProperty(params, key, previous.stoppedAt);
}

LONG InterpolateEdge(LONG start, LONG target, float progress) {
  const double difference = static_cast<double>(WrapSubInt32(target, start));
  // From 100 to 300 at progress 0.25 this gives 150; at 1.5 it overshoots to 400.
  return TruncToInt32(difference * static_cast<double>(progress) + static_cast<double>(start));
}

}  // namespace

PropertyLookup FindProperty(const EffectParams* params, INT32 key, int startPair) {
  if (params == nullptr) return {0, kEffectPropertyCount};
  // A negative startPair is read as 0, which keeps the index inside the array.
  for (int pair = startPair < 0 ? 0 : startPair; pair < kEffectPropertyCount; ++pair)
    if (params->properties[pair].key == key) return {params->properties[pair].value, pair};
  return {0, kEffectPropertyCount};
}

RECT PlaceTitleRect(const CBaseTitle* effect, float progress, const RECT& startRect, const EffectParams* params) {
  const PropertyLookup bottom = FindProperty(params, property_key::kTargetBottom, 0);
  if (bottom.value == 0 || effect == nullptr) return startRect;
  const PropertyLookup left = FindProperty(params, property_key::kTargetLeft, 0);
  const PropertyLookup top = FindPropertyAfter(params, property_key::kTargetTop, left);
  const PropertyLookup right = FindPropertyAfter(params, property_key::kTargetRight, top);

  const INT32 width = effect->m_width;
  const INT32 height = effect->m_height;
  const RECT target = {PercentOf(width, left.value), PercentOf(height, top.value), PercentOf(width, right.value),
                       PercentOf(height, bottom.value)};
  return {InterpolateEdge(startRect.left, target.left, progress), InterpolateEdge(startRect.top, target.top, progress),
          InterpolateEdge(startRect.right, target.right, progress),
          InterpolateEdge(startRect.bottom, target.bottom, progress)};
}
