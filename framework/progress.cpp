/*
 * Divides time by duration; EffectProgress first raises durations below 1 to 1, which avoids
 * dividing by zero.
 */
#include "framework/progress.h"

float TimeRatio(INT64 currentTime, INT64 duration) {
  return static_cast<float>(static_cast<double>(currentTime) / static_cast<double>(duration));
}

float EffectProgress(INT64 currentTime, INT64 duration) { return TimeRatio(currentTime, duration < 1 ? 1 : duration); }
