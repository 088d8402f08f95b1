// Progress and the title's alpha envelope.
#include "framework/envelope.h"

#include <gtest/gtest.h>

#include "framework/progress.h"

namespace {

TEST(Progress, IsTimeOverDurationWithShortDurationsTakenAsOne) {
  struct Case {
    INT64 time, duration;
    float expected;
  };
  const Case cases[] = {{0, 99, 0.0f},
                        {99, 99, 1.0f},
                        {40, 99, 40.0f / 99.0f},
                        {50, 100, 0.5f},
                        {150, 100, 1.5f},
                        {-10, 100, -0.1f},
                        {3, 0, 3.0f},
                        {3, -5, 3.0f},
                        {7, 1, 7.0f},
                        {INT64{1} << 40, INT64{1} << 41, 0.5f}};
  for (const Case& c : cases) EXPECT_EQ(EffectProgress(c.time, c.duration), c.expected) << c.time << "/" << c.duration;
}

TEST(Progress, TimeRatioKeepsNegativeDurations) {
  EXPECT_EQ(TimeRatio(5, -5), -1.0f);
  EXPECT_EQ(TimeRatio(1, 3), static_cast<float>(1.0 / 3.0));
}

TEST(EnvelopeAlpha, RisesHoldsAndFalls) {
  struct Case {
    float progress, fadeInEnd, fadeOutStart;
    int expected;
  };
  const Case cases[] = {
      {0.0f, 0.2f, 0.7f, 0},
      {0.05f, 0.2f, 0.7f, 64},
      {0.1f, 0.2f, 0.7f, 128},
      {0.15f, 0.2f, 0.7f, 192},
      {0.2f, 0.2f, 0.7f, 255},
      {0.45f, 0.2f, 0.7f, 255},
      {0.7f, 0.2f, 0.7f, 255},
      {0.75f, 0.2f, 0.7f, 212},
      {0.85f, 0.2f, 0.7f, 127},
      {1.0f, 0.2f, 0.7f, 0},
      {0.1f, 0.3f, 0.8f, 85},
      {0.9f, 0.3f, 0.8f, 127},
      // The rise multiplies by 256: r = 255/256 already gives 255.
      {0.2f * 255.0f / 256.0f, 0.2f, 0.7f, 255},
      // fadeInEnd 0: no rise for non-negative progress.
      {0.0f, 0.0f, 0.7f, 255},
      // A negative progress below a zero fadeInEnd stays at 0.
      {-0.5f, 0.0f, 0.7f, 0},
      {-0.5f, 0.2f, 0.7f, 0},
      // Past the end the fall is not clamped here; the quad builders clamp the alpha.
      {1.3f, 0.2f, 0.7f, -254},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnvelopeAlpha(c.progress, c.fadeInEnd, c.fadeOutStart), c.expected)
        << c.progress << " with " << c.fadeInEnd << ", " << c.fadeOutStart;
}

TEST(EnvelopeAlpha, DegenerateBoundsGiveDefinedValues) {
  // fadeOutStart 1 divides the fall by zero; NaN progress fails every comparison. Both are defined.
  EXPECT_EQ(EnvelopeAlpha(1.5f, 0.2f, 1.0f), -2147483647 - 1);
  EXPECT_EQ(EnvelopeAlpha(__builtin_nanf(""), 0.2f, 0.7f), 0);
}

}  // namespace
