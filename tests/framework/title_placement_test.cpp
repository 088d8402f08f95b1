// Property lookup and the title rectangle of the moment.
#include "framework/title_placement.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "framework/base_title.h"
#include "host/effect_codes.h"

namespace {

// The target keys, short for the tables below.
constexpr INT32 kLeft = property_key::kTargetLeft;
constexpr INT32 kTop = property_key::kTargetTop;
constexpr INT32 kRight = property_key::kTargetRight;
constexpr INT32 kBottom = property_key::kTargetBottom;

// Fills the pairs in the order given, because the lookups depend on it. The slots left over stay
// at key 0 and value 0. A list may hold at most eight pairs, the number of slots.
EffectParams WithProperties(std::initializer_list<std::pair<INT32, INT32>> pairs) {
  EffectParams params{};
  int i = 0;
  for (const auto& [key, value] : pairs) params.properties[i++] = {key, value};
  params.startRect = {100, 50, 300, 150};
  return params;
}

// FindProperty knows no key by its meaning: any numbers serve.
TEST(FindProperty, ScansFromTheStartingPairAndReportsWhereItStopped) {
  const EffectParams params = WithProperties({{5, 1}, {9, 2}, {5, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {7, 4}});
  struct Case {
    INT32 key;
    int start;
    INT32 value;
    int stoppedAt;
  };
  // Starting at 1 skips the first pair with key 5 and finds the one at index 2. A key that is not
  // found gives value 0 and stops at 8, one past the last pair, and so does a search starting at
  // 8. Key 0 matches the first unused slot, index 3, so only stoppedAt tells a stored 0 from a
  // missing key.
  const Case cases[] = {{5, 0, 1, 0}, {5, 1, 3, 2}, {9, 0, 2, 1}, {9, 2, 0, 8},
                        {7, 0, 4, 7}, {6, 0, 0, 8}, {5, 8, 0, 8}, {0, 0, 0, 3}};
  for (const Case& c : cases) {
    const PropertyLookup found = FindProperty(&params, c.key, c.start);
    EXPECT_EQ(found.value, c.value) << "key " << c.key << " from " << c.start;
    EXPECT_EQ(found.stoppedAt, c.stoppedAt) << "key " << c.key << " from " << c.start;
  }
  EXPECT_EQ(FindProperty(nullptr, 5, 0).value, 0);
}

TEST(PlaceTitleRect, FollowsTheStartRectangleToThePercentTarget) {
  const CBaseTitle effect(640, 360, 2.0f);
  struct Case {
    const char* name;
    EffectParams params;
    float progress;
    RECT expected;
  };
  // The bottom key is looked up on its own and decides whether there is a target at all. Left, top
  // and right form a chain in which each search starts where the one before stopped. Keys in the
  // order right, top, left therefore lose top and right: left is found in the last used slot, and
  // the other two count as 0. At progress 0.3 the right edge is 300 + 0.3 * (576 - 300) = 382.8,
  // cut to 382.
  const Case cases[] = {
      {"no target: no bottom key", WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}}), 0.5f, {100, 50, 300, 150}},
      {"no target: bottom key 0",
       WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}, {kBottom, 0}}),
       0.5f,
       {100, 50, 300, 150}},
      {"progress 0", WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}, {kBottom, 80}}), 0.0f, {100, 50, 300, 150}},
      {"progress 0.3 truncates",
       WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}, {kBottom, 80}}),
       0.3f,
       {89, 56, 382, 191}},
      {"progress 0.5",
       WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}, {kBottom, 80}}),
       0.5f,
       {82, 61, 438, 219}},
      {"progress 1", WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}, {kBottom, 80}}), 1.0f, {64, 72, 576, 288}},
      {"bottom key first",
       WithProperties({{kBottom, 80}, {kLeft, 10}, {kTop, 20}, {kRight, 90}}),
       1.0f,
       {64, 72, 576, 288}},
      {"other keys between",
       WithProperties({{kLeft, 10},
                       {property_key::kWipeMode, 3},
                       {kTop, 20},
                       {property_key::kZoomStartSize, 1},
                       {kRight, 90},
                       {kBottom, 80}}),
       1.0f,
       {64, 72, 576, 288}},
      {"keys bottom, right, top, left",
       WithProperties({{kBottom, 80}, {kRight, 90}, {kTop, 20}, {kLeft, 10}}),
       1.0f,
       {64, 0, 0, 288}},
      {"keys bottom, right, top, left at 0.5",
       WithProperties({{kBottom, 80}, {kRight, 90}, {kTop, 20}, {kLeft, 10}}),
       0.5f,
       {82, 25, 150, 219}},
      {"no left key", WithProperties({{kTop, 20}, {kRight, 90}, {kBottom, 80}}), 1.0f, {0, 0, 0, 288}},
      {"key stored twice: first wins",
       WithProperties({{kLeft, 10}, {kLeft, 50}, {kTop, 20}, {kRight, 90}, {kBottom, 80}}),
       1.0f,
       {64, 72, 576, 288}},
      {"progress past 1 extrapolates",
       WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}, {kBottom, 80}}),
       2.0f,
       {28, 94, 852, 426}},
  };
  for (const Case& c : cases) {
    // The start rectangle goes in as its own argument, here the same one that the params carry.
    const RECT r = PlaceTitleRect(&effect, c.progress, c.params.startRect, &c.params);
    EXPECT_EQ(r.left, c.expected.left) << c.name;
    EXPECT_EQ(r.top, c.expected.top) << c.name;
    EXPECT_EQ(r.right, c.expected.right) << c.name;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
  }
}

TEST(PlaceTitleRect, NegativeEdgesTruncateTowardZero) {
  const CBaseTitle effect(640, 360, 2.0f);
  // Bottom 1 serves only to switch the target on; the left and top edges under test head for 0.
  EffectParams params = WithProperties({{kLeft, 0}, {kTop, 0}, {kRight, 0}, {kBottom, 1}});
  params.startRect = {-10, -10, -10, -10};
  const RECT r = PlaceTitleRect(&effect, 0.45f, params.startRect, &params);
  // -10 + 0.45 * 10 = -5.5, which truncates to -5. Rounding down would give -6.
  EXPECT_EQ(r.left, -5);
  EXPECT_EQ(r.top, -5);
}

TEST(PlaceTitleRect, OnlyEightPairsExist) {
  // The bottom key right after the eighth pair (where the plate style lies) is never read.
  const CBaseTitle effect(640, 360, 2.0f);
  EffectParams params = WithProperties({{kLeft, 10}, {kTop, 20}, {kRight, 90}});
  // The style and the colour together imitate a ninth pair with key bottom and value 80, which a
  // scan running one slot too far would accept.
  params.plateStyle = kBottom;
  params.plateColor = 80;
  const RECT r = PlaceTitleRect(&effect, 1.0f, params.startRect, &params);
  // Had the imitation been read, the target would apply and left would be 64 and bottom 288. The
  // start rectangle's own values show that the scan ended in time.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 150);
}

TEST(PlaceTitleRect, ExtremeValuesStayDefined) {
  const CBaseTitle effect(640, 360, 2.0f);
  // The values are chosen to leave the 32-bit range both in the percentages and in the movement
  // between start and target.
  EffectParams params =
      WithProperties({{kLeft, 2147483647}, {kTop, -2147483647 - 1}, {kRight, 4000000}, {kBottom, 2147483647}});
  params.startRect = {-2147483647 - 1, 2147483647, 0, 0};
  const RECT r = PlaceTitleRect(&effect, 1e30f, params.startRect, &params);
  // Converting an out-of-range float to an integer is undefined in C++, so the edge must be
  // limited before the conversion. Left runs from the lowest value towards a huge positive target
  // and ends at the highest.
  EXPECT_EQ(r.left, 2147483647) << "saturates instead of overflowing";
  const RECT nan = PlaceTitleRect(&effect, __builtin_nanf(""), params.startRect, &params);
  // NaN fails ordinary range comparisons, so limiting alone does not cover it. It has to come out
  // as 0.
  EXPECT_EQ(nan.left, 0);
}

}  // namespace
