/*
 * Turns progress into a title alpha in three stretches, rise, hold and fall, each tested only when
 * the earlier ones do not apply.
 */
#include "framework/envelope.h"

#include "host/safe_arithmetic.h"

int EnvelopeAlpha(float progress, float fadeInEnd, float fadeOutStart) {
  if (progress < fadeInEnd) {
    // The rise multiplies by 256, so it reaches 255 at r = 255/256.
    const float r = static_cast<float>(static_cast<double>(progress) * (1.0 / static_cast<double>(fadeInEnd)));
    if (r >= 1.0f) return 255;
    const std::int32_t v = TruncToInt32(static_cast<double>(r) * 256.0);
    if (v > 255) return 255;
    if (v < 0) return 0;
    return v;
  }
  if (progress <= fadeOutStart) return 255;
  const double fall = (static_cast<double>(progress) - fadeOutStart) / (1.0 - static_cast<double>(fadeOutStart));
  // With fadeOutStart 0.75 and progress 0.875 the fall is 0.5, and 127.5 truncates to 127.
  return TruncToInt32((1.0 - fall) * 255.0);
}
