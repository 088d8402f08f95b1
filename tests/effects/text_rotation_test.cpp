// Effect types 6 to 9: spin in, spin out and the squash above or below.
#include "effects/text_rotation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Checks the title's world matrix and alpha for the spins and the squash, both read from the last
// recorded quad. The plate style stays 0 unless a test sets it; the title is drawn last, so the
// helpers work with or without a plate in front of it.
class TextRotation : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    params.startRect = {100, 50, 400, 150};
  }
  // Progress is time / 10000.
  HRESULT SpinIn(INT64 time) {
    renderer->Clear();
    return effect.DrawSpinIn(&cell, time, 10000, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  HRESULT SpinOut(INT64 time) {
    renderer->Clear();
    return effect.DrawSpinOut(&cell, time, 10000, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  HRESULT Squash(INT32 above, INT64 time) {
    // The recorder is emptied before the draw, so TitleWorld and TitleAlpha describe this call.
    // The flag counts as set for any value but 0, which the case with 7 relies on.
    renderer->Clear();
    return effect.DrawSquash(above, &cell, time, 10000, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  D3DXMATRIX TitleWorld() const { return renderer->QuadWorlds().back(); }
  std::uint32_t TitleAlpha() const { return renderer->Quads().back()->titleVertices[0].diffuse >> 24; }

  // Scaling, the optional turn and the move, composed as the effect composes them.
  D3DXMATRIX Expected(double scaleX, double scaleY, double angle, double centreY) {
    D3DXMATRIX m, step;
    // The order matters: scaling and turning happen while the title is still centred on the
    // origin, so it spins about its own centre. With the move first, the turn would swing it
    // around the middle of the frame. The turn is left out at angle 0 because the result is
    // compared bit by bit.
    D3DXMatrixScaling(&m, static_cast<float>(scaleX), static_cast<float>(scaleY), 1.0f);
    if (angle != 0.0) D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&step, static_cast<float>(angle)));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&step, cx, static_cast<float>(centreY), kTitlePlaneZ));
    return m;
  }
  // Compares bits, not values, so even 0 and -0 count as different. An expected matrix must
  // therefore be built with the same operations and the same rounding as the effect's.
  static bool Same(const D3DXMATRIX& a, const D3DXMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  CTextRotation effect{640, 360, 2.0f};
  EffectParams params{};
  // The rectangle (100, 50, 400, 150) in a 640 × 360 frame: about 0.1388889, -0.1944444, 0.2222222.
  const SceneRect scene = PixelRectToScene({100, 50, 400, 150}, {640, 360});
  // These three are initialised from scene, so they must stay declared after it. The arithmetic
  // runs in double and is rounded once to float; rounding in between could change the last bit and
  // fail the exact comparisons.
  const float h = static_cast<float>((static_cast<double>(scene.top) - scene.bottom) * 0.5);
  const float cx = static_cast<float>(scene.left + (static_cast<double>(scene.right) - scene.left) * 0.5);
  const float cy = static_cast<float>(scene.top + (static_cast<double>(scene.bottom) - scene.top) * 0.5);
};

// Spin in turns during the rise, spin out during the fall, and in both the alpha drives size and
// angle. At alpha 128 the scale is 0.2 + 0.8 × 128 / 255 = 0.602 and the angle 128 × 18.85 / 255 =
// 9.46 radians. Alpha 0 gets the full size without a turn, and the bounds themselves are outside
// the moving span.
TEST_F(TextRotation, SpinScaleAndAngleFollowTheAlpha) {
  const double turns = 18.84955596923828;
  struct Case {
    const char* name;
    bool spinIn;
    INT64 time;
    int alpha;
    bool spins;
  };
  const Case cases[] = {
      {"in, alpha 0: full size, no turn", true, 0, 0, false},
      {"in, rising", true, 1000, 128, true},
      {"in, alpha 255 before the end of the rise", true, 1995, 255, true},
      {"in, at textFadeInEnd: strict", true, 2000, 255, false},
      {"in, fading out: no spin", true, 8500, 127, false},
      {"out, before the fall", false, 5000, 255, false},
      {"out, at textFadeOutStart: strict", false, 7000, 255, false},
      {"out, falling", false, 8500, 127, true},
      {"out, alpha 0 at the end", false, 10000, 0, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.spinIn ? SpinIn(c.time) : SpinOut(c.time), S_OK) << c.name;
    EXPECT_EQ(TitleAlpha(), static_cast<std::uint32_t>(c.alpha)) << c.name;
    const double s = c.spins ? 0.20000000298023224 + 0.800000011920929 * c.alpha / 255.0 : 1.0;
    const double angle = c.spins ? c.alpha * turns / 255.0 : 0.0;
    EXPECT_TRUE(Same(TitleWorld(), Expected(s * h, s * h, angle, cy))) << c.name;
  }
}

// Time 1995 is still inside the rise, yet 0.1995 / 0.2 × 256 = 255.36 already gives alpha 255, so
// the turn is applied in full. The sine of the rounded angle is not exactly 0, hence the tolerance
// on the matrix's upper part; the position comes from the final move and is exact.
TEST_F(TextRotation, ThreeFullTurnsLeaveTheTitleUpright) {
  ASSERT_EQ(SpinIn(1995), S_OK);
  const D3DXMATRIX world = TitleWorld();
  EXPECT_NEAR(world.m[0][0], h, 1e-7);
  EXPECT_NEAR(world.m[1][1], h, 1e-7);
  EXPECT_NEAR(world.m[0][1], 0.0f, 1e-7);
  EXPECT_NEAR(world.m[1][0], 0.0f, 1e-7);
  EXPECT_EQ(world.m[3][0], cx);
  EXPECT_EQ(world.m[3][1], cy);
  EXPECT_EQ(world.m[3][2], kTitlePlaneZ);
}

TEST_F(TextRotation, SquashHeightAndOffsetAboveAndBelow) {
  struct Case {
    INT32 above;
    INT64 time;
    int alpha;
  };
  const Case cases[] = {{1, 0, 0}, {0, 0, 0}, {1, 1000, 128}, {0, 1000, 128}, {7, 8500, 127}, {0, 10000, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(Squash(c.above, c.time), S_OK) << c.above << " at " << c.time;
    EXPECT_EQ(TitleAlpha(), static_cast<std::uint32_t>(c.alpha));
    const double s = 0.20000000298023224 + 0.800000011920929 * c.alpha / 255.0;
    const double d = (1.0 - c.alpha / 255.0) * 0.4000000059604645 * h;
    EXPECT_TRUE(Same(TitleWorld(), Expected(h, s * h, 0.0, c.above != 0 ? cy + d : cy - d)))
        << c.above << " at " << c.time;
  }
  // At alpha 0: full width, a fifth of the height, 0.4 h off the centre.
  ASSERT_EQ(Squash(1, 0), S_OK);
  EXPECT_EQ(TitleWorld().m[0][0], h);
  EXPECT_NEAR(TitleWorld().m[1][1], 0.2 * h, 1e-8);
  EXPECT_NEAR(TitleWorld().m[3][1], cy + 0.4 * h, 1e-7);
  ASSERT_EQ(Squash(0, 0), S_OK);
  EXPECT_NEAR(TitleWorld().m[3][1], cy - 0.4 * h, 1e-7);
}

// The squash moves the centre by (1 - alpha / 255) x 0.4000000059604645 x h, the single-precision
// 0.4, bit for bit on every frame of the rise; the frames where the double 0.4 would round otherwise
// show that the reading is the one pinned.
TEST_F(TextRotation, SquashShiftIsTheSinglePrecisionConstantExactly) {
  // The shift is worked out in double and rounded to float once, after the centre is added, so
  // that the two rates differ in the result just where the rounding tells them apart.
  const auto centreAt = [this](INT32 above, int alpha, double rate) {
    const double shift = (1.0 - alpha / 255.0) * rate * static_cast<double>(h);
    return static_cast<float>(above != 0 ? cy + shift : cy - shift);
  };
  // Counts the frames where the two rates give different floats. At 0 the exact comparisons below
  // would pass with either constant and prove nothing.
  int telling = 0;
  for (const INT32 above : {1, 0}) {
    for (INT64 time = 0; time < 2000; time += 7) {
      ASSERT_EQ(Squash(above, time), S_OK);
      // The alpha is taken from the drawn title, so this test pins the shift alone and leaves the
      // rise to the others.
      const int alpha = static_cast<int>(TitleAlpha());
      const float expected = centreAt(above, alpha, 0.4000000059604645);
      if (expected != centreAt(above, alpha, 0.4)) ++telling;
      ASSERT_EQ(TitleWorld().m[3][1], expected) << above << " at " << time;
    }
  }
  EXPECT_GT(telling, 0) << "no frame tells the two readings apart";
}

// Progress 0.5 lies between 0.2 and 0.7, where the alpha is 255: no spin applies, the squash
// factor is 1 and its shift is 0. The title must not jump when a movement hands over to the hold.
TEST_F(TextRotation, HoldFramesOfAllThreeOperationsAreEqual) {
  ASSERT_EQ(SpinIn(5000), S_OK);
  const D3DXMATRIX spin = TitleWorld();
  EXPECT_TRUE(Same(spin, Expected(h, h, 0.0, cy)));
  ASSERT_EQ(SpinOut(5000), S_OK);
  EXPECT_TRUE(Same(TitleWorld(), spin));
  for (INT32 above : {0, 1}) {
    ASSERT_EQ(Squash(above, 5000), S_OK);
    EXPECT_TRUE(Same(TitleWorld(), spin)) << above;
  }
}

// That the plate never turns and keeps its own envelope holds for every dispatch row
// (tests/component/dispatch_rows_test.cpp).
TEST_F(TextRotation, CallsTheRendererInItsOrder) {
  // A style other than 0 is needed for the plate's pair of calls to appear. Plate and title set
  // their own world transform before drawing, and the title's texture coordinates are fetched
  // between its transform and its draw.
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  ASSERT_EQ(SpinIn(1000), S_OK);
  const std::vector<std::string> names = {"BeginTitleFrame", "BeginTitleQuads",   "SetWorldTransform",
                                          "DrawQuadBuffer",  "SetWorldTransform", "GetTitleTexCoords",
                                          "DrawQuadBuffer"};
  EXPECT_EQ(renderer->Names(), names);
}

// With the duration raised to 1, time 1 is the last frame: alpha 0, which for the spin means full
// size and no turn.
TEST_F(TextRotation, ShortDurationsAreTakenAsOne) {
  for (INT64 duration : {INT64{0}, INT64{-2}}) {
    renderer->Clear();
    ASSERT_EQ(effect.DrawSpinOut(&cell, 1, duration, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f), S_OK);
    EXPECT_EQ(TitleAlpha(), 0u) << "progress 1: the end of the fall";
    EXPECT_TRUE(Same(TitleWorld(), Expected(h, h, 0.0, cy)));
  }
}

}  // namespace
