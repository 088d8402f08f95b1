// Effect types 10 and 11: the zoom's start size, overshoot and settle, and the zoom out.
#include "effects/zoom_translate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Reads the zoom from the title's world matrix: its scale divided by the rectangle's half height
// is the zoom factor. ZoomIn and ZoomOut take the timed entry points, while some tests call
// DrawZoom with a progress directly. No target properties are set by default, so the rectangle
// stays at startRect.
class ZoomTranslate : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    params.startRect = {100, 50, 400, 150};
  }
  // Progress is time / 10000.
  HRESULT ZoomIn(INT64 time, INT64 duration = 10000, float textFadeInEnd = 0.2f) {
    // The plate's bounds stay at 0.2 and 0.7; textFadeInEnd reaches the title's bounds alone, so a
    // test can remove the title's rise without touching the plate.
    renderer->Clear();
    return effect.DrawZoomIn(&cell, time, duration, 0.2f, 0.7f, renderer, &params, textFadeInEnd, 0.7f);
  }
  HRESULT ZoomOut(INT64 time, INT64 duration = 10000) {
    renderer->Clear();
    return effect.DrawZoomOut(&cell, time, duration, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  D3DXMATRIX TitleWorld() const { return renderer->QuadWorlds().back(); }
  // The zoom factor: the title's scale over the rectangle's half height.
  double Factor() const { return TitleWorld().m[0][0] / static_cast<double>(h); }
  std::uint32_t TitleAlpha() const { return renderer->Quads().back()->titleVertices[0].diffuse >> 24; }

  CZoomTranslate effect{640, 360, 2.0f};
  EffectParams params{};
  const SceneRect scene = PixelRectToScene({100, 50, 400, 150}, {640, 360});
  const float h = static_cast<float>((static_cast<double>(scene.top) - scene.bottom) * 0.5);
};

// While the title rises, the factor runs with the alpha from the start size to 1.2: 0.35 + 128 /
// 255 × 0.85 = 0.777 at time 1000. From textFadeInEnd it settles by 0.4 over half the rise time,
// so progress 0.25 gives 1.2 - 0.05 × 0.4 / 0.2 = 1.1 and 0.3 gives 1. At progress 0 the alpha is
// 0 and the settle rule applies instead, giving 1.2 + 0.4 = 1.6.
TEST_F(ZoomTranslate, StartSizeOvershootAndSettle) {
  struct Case {
    const char* name;
    INT32 key9;  // 0: absent
    INT64 time;
    double factor;
    std::uint32_t alpha;
  };
  const Case cases[] = {
      {"default, p 0: the second rule on an invisible title", 0, 0, 1.6, 0},
      {"default, rising", 0, 1000, 0.35 + (128 / 255.0) * 0.85, 128},
      {"default, alpha 255 before textFadeInEnd", 0, 1995, 1.2, 255},
      {"default, at textFadeInEnd", 0, 2000, 1.2, 255},
      {"default, settling", 0, 2500, 1.1, 255},
      {"default, at 1.5 × textFadeInEnd", 0, 3000, 1.0, 255},
      {"default, hold", 0, 5000, 1.0, 255},
      {"default, fall at full size", 0, 8500, 1.0, 127},
      {"key 9 = 0 reads as the default", 0, 1000, 0.35 + (128 / 255.0) * 0.85, 128},
      {"key 9 negative reads as the default", -5, 1000, 0.35 + (128 / 255.0) * 0.85, 128},
      {"key 9 = 100000 starts at full size", kZoomSizeUnit, 1000, 1.0 + (128 / 255.0) * 0.2, 128},
      {"key 9 = 100000 overshoots", kZoomSizeUnit, 1995, 1.2, 255},
      {"key 9 = 200000 shrinks from twice its size", 2 * kZoomSizeUnit, 10, 2.0 - (1 / 255.0) * 0.8, 1},
      {"key 9 = 200000 at 1.2", 2 * kZoomSizeUnit, 1995, 1.2, 255},
      {"key 9 = 200000 settles", 2 * kZoomSizeUnit, 3000, 1.0, 255},
  };
  for (const Case& c : cases) {
    params.properties[0] = {c.key9 == 0 ? 0 : property_key::kZoomStartSize, c.key9};
    ASSERT_EQ(ZoomIn(c.time), S_OK) << c.name;
    // The factor is recovered by dividing a scale already rounded to float, so it can't be
    // compared exactly; the next test pins the exact sizes.
    EXPECT_NEAR(Factor(), c.factor, 2e-6) << c.name;
    EXPECT_EQ(TitleWorld().m[1][1], TitleWorld().m[0][0]) << c.name;
    EXPECT_EQ(TitleAlpha(), c.alpha) << c.name;
  }
}

// The peak has to be the same float on both sides of textFadeInEnd, or the title would twitch
// where the rise hands over to the settle. At 3000 the size is exactly h, not a value close to it.
TEST_F(ZoomTranslate, OvershootAndPlacedSizeAreExact) {
  ASSERT_EQ(ZoomIn(1995), S_OK);
  EXPECT_EQ(TitleWorld().m[0][0], static_cast<float>(1.2f * static_cast<double>(h)));
  ASSERT_EQ(ZoomIn(2000), S_OK);
  EXPECT_EQ(TitleWorld().m[0][0], static_cast<float>(1.2f * static_cast<double>(h)));
  ASSERT_EQ(ZoomIn(3000), S_OK);
  EXPECT_EQ(TitleWorld().m[0][0], h);
}

// The settle falls by the single-precision 0.4 (0.4000000059604645) from the single-precision 1.2,
// bit for bit on every frame of the settle; the frames where the double 0.4 would round otherwise
// show that the reading is the one pinned.
TEST_F(ZoomTranslate, SettleRateIsTheSinglePrecisionConstantExactly) {
  // Holds the single-precision 0.2 widened to double, which differs from the double 0.2 and would
  // change the last bits of the expected sizes.
  const double fadeInEnd = 0.2f;
  const auto halfHeightAt = [this, fadeInEnd](float p, double rate) {
    const double s = 1.2000000476837158 - (static_cast<double>(p) - fadeInEnd) * rate / fadeInEnd;
    // The factor is rounded to float before it is multiplied by h, and the product is rounded
    // again. Leaving out the inner rounding could give another last bit.
    return static_cast<float>(static_cast<double>(static_cast<float>(s)) * h);
  };
  // Guards the test against passing for either constant: at least one frame must round differently
  // with the double 0.4.
  int telling = 0;
  // Starts at textFadeInEnd, which belongs to the settle, and stops before 3000, where the hold
  // begins.
  for (INT64 time = 2000; time < 3000; ++time) {
    const float p = static_cast<float>(static_cast<double>(time) / 10000.0);
    const float expected = halfHeightAt(p, 0.4000000059604645);
    if (expected != halfHeightAt(p, 0.4)) ++telling;
    ASSERT_EQ(ZoomIn(time), S_OK);
    ASSERT_EQ(TitleWorld().m[0][0], expected) << time;
    ASSERT_EQ(TitleWorld().m[1][1], expected) << time;
  }
  EXPECT_GT(telling, 0) << "no frame tells the two readings apart";
}

// The targets are percentages of the 640 × 360 frame: 10 and 90 of the width are 64 and 576, 20
// and 80 of the height are 72 and 288. The properties are given out of order because they are
// found by key, not by slot.
TEST_F(ZoomTranslate, TitleIsCentredOnThePlacedRectangle) {
  params.properties[0] = {property_key::kTargetBottom, 80};
  params.properties[1] = {property_key::kTargetLeft, 10};
  params.properties[2] = {property_key::kTargetTop, 20};
  params.properties[3] = {property_key::kTargetRight, 90};
  ASSERT_EQ(ZoomIn(10000), S_OK);  // at the target (64, 72, 576, 288)
  const SceneRect target = PixelRectToScene({64, 72, 576, 288}, size);
  const D3DXMATRIX world = TitleWorld();
  EXPECT_EQ(world.m[3][0], static_cast<float>(target.left + (static_cast<double>(target.right) - target.left) * 0.5));
  EXPECT_EQ(world.m[3][1], static_cast<float>(target.top + (static_cast<double>(target.bottom) - target.top) * 0.5));
  EXPECT_EQ(world.m[3][2], kTitlePlaneZ);
  EXPECT_EQ(world.m[0][0], static_cast<float>((static_cast<double>(target.top) - target.bottom) * 0.5));
}

// With textFadeInEnd at 0 the settle formula would divide by zero, so the title keeps the placed
// size throughout, including progress 0, where the factor is otherwise 1.6.
TEST_F(ZoomTranslate, WithoutRiseTimeTheTitleIsNeverScaled) {
  for (INT64 time : {0, 10, 5000, 10000}) {
    ASSERT_EQ(ZoomIn(time, 10000, 0.0f), S_OK) << time;
    EXPECT_EQ(TitleWorld().m[0][0], h) << time;
  }
}

// Zooming out at a given time is zooming in at progress 1 - time / duration, so the overshoot
// comes near the end: time 8005 is progress 0.1995, where the factor is 1.2. The first and last
// frames have alpha 0.
TEST_F(ZoomTranslate, ZoomOutPlaysTheFramesBackwards) {
  ASSERT_EQ(ZoomOut(0), S_OK);
  EXPECT_EQ(TitleWorld().m[0][0], h) << "progress 1: full size";
  EXPECT_EQ(TitleAlpha(), 0u);
  ASSERT_EQ(ZoomOut(10000), S_OK);
  EXPECT_NEAR(Factor(), 1.6, 2e-6) << "progress 0";
  EXPECT_EQ(TitleAlpha(), 0u);
  for (INT64 time : {1500, 8005, 9000}) {
    ASSERT_EQ(ZoomOut(time), S_OK);
    // Taken as a copy, because the next draw appends its own matrix and becomes the last one.
    const D3DXMATRIX out = TitleWorld();
    const auto outCalls = renderer->calls.size();
    // Drawn without clearing the recorder, so equal frames must exactly double the number of
    // calls.
    ASSERT_EQ(
        effect.DrawZoom(static_cast<float>(1.0 - time / 10000.0), &cell, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f),
        S_OK);
    EXPECT_EQ(renderer->calls.size(), 2 * outCalls);
    EXPECT_EQ(std::memcmp(&out, &renderer->QuadWorlds().back(), sizeof out), 0) << time;
  }
}

// With the duration raised to 1, time 1 is the end of both movements: progress 1 for the zoom in
// and, because that one runs backwards, progress 0 for the zoom out.
TEST_F(ZoomTranslate, ShortDurationsAreTakenAsOne) {
  for (INT64 duration : {INT64{0}, INT64{-9}}) {
    ASSERT_EQ(ZoomIn(1, duration), S_OK);
    EXPECT_EQ(TitleAlpha(), 0u) << "progress 1";
    ASSERT_EQ(ZoomOut(1, duration), S_OK);
    EXPECT_NEAR(Factor(), 1.6, 2e-6) << "progress 0";
  }
}

// That the plate never turns and keeps its own envelope holds for every dispatch row
// (tests/component/dispatch_rows_test.cpp).
TEST_F(ZoomTranslate, PlateUsesItsOwnBounds) {
  // At time 1000 the title is drawn at 0.777 of its size, yet the plate's corners must still lie
  // on the placed rectangle: the zoom belongs to the title's transform alone.
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  ASSERT_EQ(ZoomIn(1000), S_OK);
  const std::vector<std::string> names = {"BeginTitleFrame", "BeginTitleQuads",   "SetWorldTransform",
                                          "DrawQuadBuffer",  "SetWorldTransform", "GetTitleTexCoords",
                                          "DrawQuadBuffer"};
  ASSERT_EQ(renderer->Names(), names);
  const auto& plate = renderer->Quads()[0]->colorVertices;
  EXPECT_EQ(plate[0].x, scene.left);
  EXPECT_EQ(plate[3].y, scene.bottom);
}

// The operations' own refusals are checked for every dispatch row in tests/component/dispatch_rows_test.cpp.
TEST_F(ZoomTranslate, SharedDrawRefusesAMissingRenderer) {
  // The shared draw answers a null renderer with E_FAIL, where DrawPlate answers with E_POINTER.
  EXPECT_EQ(effect.DrawZoom(0.5f, &cell, 0.2f, 0.7f, nullptr, &params, 0.2f, 0.7f), E_FAIL);
}

}  // namespace
