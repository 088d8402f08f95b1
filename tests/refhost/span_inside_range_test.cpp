// The run of a span's pixels whose texel positions need no clamp: exactly the pixels whose position,
// computed in floats as the span loop computes it, lies in (0, last]. A pixel wrongly counted in
// would be read outside the texture; one wrongly left out only costs the clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "refhost/span_shading.h"

namespace {

using vesparo::refhost::InsideRange;
using vesparo::refhost::PixelRange;

struct RangeCase {
  const char* name;
  float origin, step, last;
  int limit;
};

TEST(SpanInsideRange, IsExactlyThePixelsTheClampLeavesAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RangeCase cases[] = {
      {"wholly inside", 10.25f, 0.5f, 3839.0f, 1920},
      {"enters from the left edge", -0.5f, 2.0f, 3839.0f, 1920},
      {"leaves past the right edge", 3000.3f, 1.25f, 3839.0f, 1000},
      {"both edges, magnified", -3.7f, 0.01f, 5.0f, 1200},
      {"backwards across both edges", 4000.0f, -2.5f, 3839.0f, 1700},
      {"a run of one pixel", -1.0f, 1.5f, 0.4f, 8},
      {"no pixel inside, before", -100.0f, 0.5f, 50.0f, 100},
      {"no pixel inside, beyond", 60.0f, 0.5f, 50.0f, 100},
      {"steps over the whole texture", -1.0f, 1000.0f, 5.0f, 16},
      {"standing still inside", 7.5f, 0.0f, 9.0f, 12},
      {"standing still on the left edge", 0.0f, 0.0f, 9.0f, 12},
      {"standing still on the right edge", 9.0f, 0.0f, 9.0f, 12},
      {"ends exactly on the right edge", 1.0f, 1.0f, 9.0f, 20},
      {"step below a float's spacing", 4096.0f, 1e-5f, 4096.5f, 64},
      {"a single texel", 0.3f, 0.1f, 0.0f, 16},
      {"no position", nan, 1.0f, 9.0f, 8},
      {"no step", 1.0f, nan, 9.0f, 8},
      {"an empty span", 1.0f, 1.0f, 9.0f, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelRange range = InsideRange(c.origin, c.step, c.last, c.limit);
    ASSERT_LE(range.begin, range.end);
    for (int i = 0; i < c.limit; ++i) {
      const float at = c.origin + c.step * static_cast<float>(i);
      const bool needsNoClamp = at > 0.0f && at <= c.last;
      const bool counted = i >= range.begin && i < range.end;
      // Counted in while outside reads past the texture; left out while inside breaks the run.
      EXPECT_EQ(counted, needsNoClamp) << "pixel " << i << " at " << at;
    }
  }
}

}  // namespace
