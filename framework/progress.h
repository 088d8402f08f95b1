// The time base of every effect: progress = currentTime ÷ duration, divided in double precision
// and rounded to float. Nothing clamps it.
#pragma once

#include "host/win32_types.h"

// currentTime ÷ duration as it stands; for the effects that replace only a zero duration.
float TimeRatio(INT64 currentTime, INT64 duration);

// The duration of the effects that replace only a zero one: 0 is taken as 1, a negative one stays.
constexpr INT64 NonZeroDuration(INT64 duration) { return duration == 0 ? 1 : duration; }

// The usual progress: a duration below 1 (zero or negative) is taken as 1.
float EffectProgress(INT64 currentTime, INT64 duration);
