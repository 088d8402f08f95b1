// Effect types 4 and 5: the stretched rectangles in and out, and the zero-duration rule.
#include "effects/horizonal_wide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Checks a title that starts widened and narrows to its rectangle, or widens again as it fades
// out. WideIn and WideOut each draw one frame into a freshly emptied record, and ExpectTitle
// compares the last quad in it with a pixel rectangle converted to scene units. The tests also
// cover a plate stretched with the title, a title that moves, and zero and negative durations.
class HorizonalWide : public FrameworkTest {
 protected:
  void SetUp() override {
    // The override replaces the base SetUp, so the base part has to be called here.
    FrameworkTest::SetUp();
    params.startRect = {100, 50, 300, 150};  // widenBy 60
  }
  // Progress is time / 100; the dispatcher's bounds for each type.
  HRESULT WideIn(INT64 time, INT64 duration = 100) {
    renderer->Clear();
    // The title's alpha follows the last pair, 0.3 and 0.8: at time 15 it is halfway in, at 90
    // halfway out.
    return effect.DrawWideIn(&cell, time, duration, 0.2f, 0.7f, renderer, &params, 0.3f, 0.8f);
  }
  HRESULT WideOut(INT64 time, INT64 duration = 100) {
    renderer->Clear();
    return effect.DrawWideOut(&cell, time, duration, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  // The title quad's rectangle is (left, top, right, bottom) in pixels, and its alpha.
  void ExpectTitle(const RECT& rect, std::uint32_t alpha, const std::string& what) const {
    const auto& v = renderer->Quads().back()->titleVertices;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(v.size(), 4u) << what;
    const SceneRect scene = PixelRectToScene(rect, size);
    EXPECT_EQ(v[0].x, scene.left) << what;
    EXPECT_EQ(v[1].x, scene.right) << what;
    EXPECT_EQ(v[0].y, scene.top) << what;
    EXPECT_EQ(v[3].y, scene.bottom) << what;
    EXPECT_EQ(v[3].u, 1.0f) << what;
    EXPECT_EQ(v[0].diffuse >> 24, alpha) << what;
  }

  CHorizonalWide effect{640, 360, 2.0f};
  EffectParams params{};
};

TEST_F(HorizonalWide, StretchedRectanglesInAndOut) {
  struct Case {
    bool in;
    INT64 time;
    RECT rect;
    std::uint32_t alpha;
  };
  // The stretch moves each side outwards by the same amount. In: 60 × (1 - 0.15 / 0.3) = 30 at
  // time 15, giving 70 and 330. Out: it grows from 0.7 on, to 30 at 95 and to just over 36 at 100,
  // so 63.99... becomes 63 while 336.00... stays 336.
  const Case cases[] = {
      {true, 0, {40, 50, 360, 150}, 0},
      {true, 15, {70, 50, 330, 150}, 128},
      {true, 30, {100, 50, 300, 150}, 255},
      {true, 60, {100, 50, 300, 150}, 255},
      {true, 90, {100, 50, 300, 150}, 127},
      {false, 10, {100, 50, 300, 150}, 128},
      {false, 70, {100, 50, 300, 150}, 255},
      {false, 80, {87, 50, 312, 150}, 169},
      {false, 95, {70, 50, 330, 150}, 42},
      // Truncation makes the two sides differ by a pixel.
      {false, 100, {63, 50, 336, 150}, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.in ? WideIn(c.time) : WideOut(c.time), S_OK);
    ExpectTitle(c.rect, c.alpha, std::string(c.in ? "in" : "out") + " at " + std::to_string(c.time));
  }
}

TEST_F(HorizonalWide, IdentityFirstThenThePlateStretchedWithTheTitle) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  ASSERT_EQ(WideIn(0), S_OK);
  // No transform is set between the two draws, so the title is drawn with the world matrix in
  // force for the plate; both must be the identity.
  const std::vector<std::string> names = {"BeginTitleFrame",   "BeginTitleQuads", "SetWorldTransform",
                                          "SetWorldTransform", "DrawQuadBuffer",  "DrawQuadBuffer"};
  ASSERT_EQ(renderer->Names(), names);
  D3DXMATRIX identity;
  D3DXMatrixTranslation(&identity, 0, 0, 0);
  for (const D3DXMATRIX& world : renderer->QuadWorlds()) EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0);
  const auto& plate = renderer->Quads()[0]->colorVertices;
  EXPECT_EQ(plate[0].x, PixelColumnToSceneX(40, size));
  EXPECT_EQ(plate[1].x, PixelColumnToSceneX(360, size));
}

TEST_F(HorizonalWide, NarrowStartRectangleNeverStretches) {
  params.startRect = {100, 50, 103, 150};  // 3 × 0.3 truncates to 0
  // Times 0 and 100 are where a wider rectangle is stretched most, so a widening of 0 shows here
  // if anywhere.
  ASSERT_EQ(WideIn(0), S_OK);
  ExpectTitle({100, 50, 103, 150}, 0, "in at 0");
  ASSERT_EQ(WideOut(100), S_OK);
  ExpectTitle({100, 50, 103, 150}, 0, "out at 100");
}

TEST_F(HorizonalWide, StretchComesFromTheStartRectangleEvenWhenTheTitleMoves) {
  params.properties[0] = {property_key::kTargetLeft, 0};
  params.properties[1] = {property_key::kTargetTop, 0};
  params.properties[2] = {property_key::kTargetRight, 100};
  params.properties[3] = {property_key::kTargetBottom, 100};
  // Taking the widening from the placed width would give 640 × 0.3 = 192 instead of 60, and a
  // stretch of about 115. Truncation toward zero turns -36.00... into -36.
  ASSERT_EQ(WideOut(100), S_OK);  // placed at (0, 0, 640, 360), stretched by 0.6 × 60
  ExpectTitle({-36, 0, 676, 360}, 0, "out at the target");
}

TEST_F(HorizonalWide, OnlyAZeroDurationIsTakenAsOne) {
  ASSERT_EQ(WideOut(1, 0), S_OK);
  ExpectTitle({63, 50, 336, 150}, 0, "duration 0: progress 1");
  // A negative duration is used as it stands: progress -0.25 stretches by 109.99999 > widenBy,
  // both edges truncated toward zero.
  ASSERT_EQ(WideIn(1, -4), S_OK);
  ExpectTitle({-9, 50, 409, 150}, 0, "duration -4: progress -0.25");
  // Progress -0.25 lies before 0.7, so there is no stretch on the way out.
  ASSERT_EQ(WideOut(1, -4), S_OK);
  ExpectTitle({100, 50, 300, 150}, 0, "out at progress -0.25");
}

// The operations' own refusals are checked for every dispatch row in tests/component/dispatch_rows_test.cpp.
TEST_F(HorizonalWide, SharedDrawRefusesMissingParamsBeforeAnyCall) {
  EXPECT_EQ(effect.DrawWide(1, &cell, 0.0f, 0.2f, 0.7f, 0.3f, 0.8f, renderer, nullptr), E_FAIL);
  EXPECT_TRUE(renderer->calls.empty());
}

}  // namespace
