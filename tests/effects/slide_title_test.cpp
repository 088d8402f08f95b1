// Effect types 14 to 17: the slide's left edges, the frame it draws, and its guards.
#include "effects/slide_title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

using SlideOperation = HRESULT (CSlideTitle::*)(DeviceCell*, INT64, INT64, float, float, IEffectRenderer*,
                                                const EffectParams*, float, float);

// Draws single frames into a renderer that records its calls, then reads the picture back from the
// recorded quads. The plate is drawn before the title, so the first quad shows the slid rectangle
// and the last one the title's own quad and fade. SetUp sets a visible plate because PlateLeft and
// PlateRight take the first quad without checking that there is one.
class SlideTitle : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    params.startRect = {100, 50, 400, 150};
    // A constant plate shows the rectangle passed on.
    params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
    params.plateAlpha = 255;
    renderer->titleWidth = 1280;  // 640 output pixels at scale 2
    renderer->titleHeight = 200;
  }
  // Progress is time / 100.
  HRESULT Frame(SlideOperation operation, INT64 time, INT64 duration = 100) {
    // Clearing first ties the front quad and the list of names to this frame alone. The first pair
    // of bounds belongs to the plate, the last pair to the title; with both at 0.2 and 0.7 the
    // rise ends at time 20 and the fall starts at time 70.
    renderer->Clear();
    return (effect.*operation)(&cell, time, duration, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  // The plate's left and right edges in scene x.
  float PlateLeft() const { return renderer->Quads().front()->colorVertices[0].x; }
  float PlateRight() const { return renderer->Quads().front()->colorVertices[1].x; }

  CSlideTitle effect{640, 360, 2.0f};
  EffectParams params{};
};

// A slide in moves during the rise and a slide out during the fall; otherwise the edge rests at
// 100. The left-hand types start or end at minus the title surface's width. Time 10 is half the
// rise, so the edge is -640 + 740 × 0.5 = -270; time 85 is half the fall, which gives 100 - 370 =
// -270 to the left and 100 + 370 = 470 to the right.
TEST_F(SlideTitle, LeftEdgeOfEveryTypeAcrossProgress) {
  struct Case {
    const char* name;
    SlideOperation operation;
    INT64 time;
    LONG left;
  };
  const Case cases[] = {
      {"in left", &CSlideTitle::DrawSlideInLeft, 0, -640},
      {"in left", &CSlideTitle::DrawSlideInLeft, 10, -270},
      {"in left", &CSlideTitle::DrawSlideInLeft, 20, 100},
      {"in left", &CSlideTitle::DrawSlideInLeft, 60, 100},
      {"in right", &CSlideTitle::DrawSlideInRight, 0, 640},
      {"in right", &CSlideTitle::DrawSlideInRight, 10, 370},
      {"in right", &CSlideTitle::DrawSlideInRight, 20, 100},
      {"in right", &CSlideTitle::DrawSlideInRight, 90, 100},
      {"out left", &CSlideTitle::DrawSlideOutLeft, 10, 100},
      {"out left", &CSlideTitle::DrawSlideOutLeft, 70, 100},
      {"out left", &CSlideTitle::DrawSlideOutLeft, 85, -270},
      {"out left", &CSlideTitle::DrawSlideOutLeft, 100, -640},
      {"out right", &CSlideTitle::DrawSlideOutRight, 10, 100},
      {"out right", &CSlideTitle::DrawSlideOutRight, 70, 100},
      {"out right", &CSlideTitle::DrawSlideOutRight, 85, 470},
      // The distance is width + L: the edge ends at 640 + 2 × 100.
      {"out right", &CSlideTitle::DrawSlideOutRight, 100, 840},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frame(c.operation, c.time), S_OK) << c.name << " at " << c.time;
    EXPECT_EQ(PlateLeft(), PixelColumnToSceneX(c.left, size)) << c.name << " at " << c.time;
    // The rectangle is moved, not clipped or stretched: it keeps its 300 pixels even where it lies
    // outside the frame.
    EXPECT_EQ(PlateRight(), PixelColumnToSceneX(c.left + 300, size)) << c.name << " at " << c.time;
    const auto& plate = renderer->Quads().front()->colorVertices;
    EXPECT_EQ(plate[0].y, PixelRowToSceneY(50, size));
    EXPECT_EQ(plate[3].y, PixelRowToSceneY(150, size));
  }
}

// The width is asked for before the title frame begins, and just while a left-hand slide is
// moving. At time 50 the edge rests, so the expected list is the same one without its first name.
TEST_F(SlideTitle, TitleSurfaceWidthIsAskedOnlyWhenTheRuleApplies) {
  ASSERT_EQ(Frame(&CSlideTitle::DrawSlideInLeft, 10), S_OK);
  const std::vector<std::string> moving = {"GetTitleSize",      "BeginTitleFrame", "BeginTitleQuads",
                                           "SetWorldTransform", "DrawQuadBuffer",  "SetWorldTransform",
                                           "GetTitleTexCoords", "DrawQuadBuffer"};
  EXPECT_EQ(renderer->Names(), moving);
  ASSERT_EQ(Frame(&CSlideTitle::DrawSlideInLeft, 50), S_OK);
  EXPECT_EQ(renderer->Names(), std::vector<std::string>(moving.begin() + 1, moving.end()));
  // The right-hand types use the frame width and never ask.
  ASSERT_EQ(Frame(&CSlideTitle::DrawSlideInRight, 10), S_OK);
  EXPECT_EQ(renderer->Names(), std::vector<std::string>(moving.begin() + 1, moving.end()));
}

// One zero dimension is enough to discard the reported size: the first pass reports 1280 × 0, the
// second 0 × 200. The 960 that replaces it is 480 output pixels at scale 2, hence the edge at
// -480.
TEST_F(SlideTitle, RendererReportingNoSizeCountsAs960) {
  for (UINT height : {0u, 200u}) {
    renderer->titleWidth = height == 0 ? 1280 : 0;
    renderer->titleHeight = height;
    ASSERT_EQ(Frame(&CSlideTitle::DrawSlideInLeft, 0), S_OK);
    EXPECT_EQ(PlateLeft(), PixelColumnToSceneX(-480, size)) << "height " << height;
    ASSERT_EQ(Frame(&CSlideTitle::DrawSlideOutLeft, 100), S_OK);
    EXPECT_EQ(PlateLeft(), PixelColumnToSceneX(-480, size)) << "height " << height;
  }
}

// Both axes are scaled by half the rectangle's height, (0.3611111 - 0.0833333) / 2 = 0.1388889, so
// the title keeps its proportions whatever the rectangle's width. The centre is the midpoint of
// the edges, for x (-0.6111111 + 0.2222222) / 2 = -0.1944444.
TEST_F(SlideTitle, TitleIsScaledByTheRectangleHeightAndCentredOnIt) {
  renderer->texCoords[4] = 2.0f;  // half width and height of the title quad as the renderer reports them
  renderer->texCoords[5] = 0.5f;
  ASSERT_EQ(effect.DrawSlideFrame(&cell, 0.5f, 0.2f, 0.7f, renderer, 0.2f, 0.7f, &params, {100, 50, 400, 150}), S_OK);
  const D3DXMATRIX world = renderer->QuadWorlds().back();
  // x1 -0.6111111, x2 0.2222222, y1 0.3611111, y2 0.083333336.
  EXPECT_NEAR(world.m[0][0], 0.1388889f, 1e-7);
  EXPECT_EQ(world.m[1][1], world.m[0][0]);
  EXPECT_EQ(world.m[2][2], 1.0f);
  EXPECT_NEAR(world.m[3][0], -0.1944444f, 1e-7);
  EXPECT_NEAR(world.m[3][1], 0.2222222f, 1e-7);
  EXPECT_EQ(world.m[3][2], kTitlePlaneZ);
  EXPECT_EQ(world.m[0][1], 0.0f);
  EXPECT_EQ(world.m[1][0], 0.0f);
  const auto& title = renderer->Quads().back()->titleVertices;
  ASSERT_EQ(title.size(), 4u);
  EXPECT_EQ(title[0].x, -2.0f);
  EXPECT_EQ(title[0].y, 0.5f);
  EXPECT_EQ(title[3].x, 2.0f);
  EXPECT_EQ(title[0].z, 0.0f);
  EXPECT_EQ(title[0].diffuse, 0xFFFFFFFFu);
}

// Half the rise gives 128 but half the fall gives 127, so the two sides of the envelope are not
// mirror images.
TEST_F(SlideTitle, TitleFadesWithTheEnvelope) {
  struct Case {
    INT64 time;
    std::uint32_t alpha;
  };
  for (const Case& c : {Case{0, 0}, Case{10, 128}, Case{50, 255}, Case{85, 127}, Case{100, 0}}) {
    ASSERT_EQ(Frame(&CSlideTitle::DrawSlideOutRight, c.time), S_OK);
    EXPECT_EQ(renderer->Quads().back()->titleVertices[0].diffuse >> 24, c.alpha) << c.time;
  }
}

// A duration below 1 becomes 1, which makes time 1 the end of the slide and keeps a duration of 0
// from being divided by.
TEST_F(SlideTitle, ShortDurationsAreTakenAsOne) {
  for (INT64 duration : {INT64{0}, INT64{-3}}) {
    ASSERT_EQ(Frame(&CSlideTitle::DrawSlideOutLeft, 1, duration), S_OK);
    EXPECT_EQ(PlateLeft(), PixelColumnToSceneX(-640, size)) << duration;
  }
}

}  // namespace
