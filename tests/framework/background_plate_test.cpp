// The plate: its envelopes, gradients, shadow, wipe and turn, and its refusals.
#include "framework/background_plate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_doubles::RendererCall;
using vesparo::test_support::FrameworkTest;

// Alphas are cut down to whole numbers, so half of 255 is 127, and widths are compared exactly.
// The wipe out follows (0.98 - progress) / 0.3, the 0.3 being the length of the fall: 0.28 / 0.3 =
// 0.9333 at 0.7 and 0.18 / 0.3 = 0.6 at 0.8. It therefore steps down from 1 as soon as the fall
// starts, and is held at 0 after 0.98.
TEST(PlateEnvelope, AlphaAndWidthAcrossProgress) {
  struct Case {
    UINT32 kind;
    float progress;
    int alpha;
    float width;
  };
  const Case cases[] = {
      // Kind 2, fade in and out: the rise multiplies by the plate alpha, not 256.
      {2, 0.0f, 0, 1.0f},
      {2, 0.1f, 127, 1.0f},
      {2, 0.15f, 191, 1.0f},
      {2, 0.2f, 255, 1.0f},
      {2, 0.5f, 255, 1.0f},
      {2, 0.7f, 255, 1.0f},
      {2, 0.85f, 127, 1.0f},
      {2, 1.0f, 0, 1.0f},
      {2, 1.3f, 0, 1.0f},  // past the end the fall is limited to 0, never wrapping back
      // Kind 4, wipe in and fade out: no rise.
      {4, 0.0f, 255, 0.0f},
      {4, 0.1f, 255, 0.5f},
      {4, 0.2f, 255, 1.0f},
      {4, 0.5f, 255, 1.0f},
      {4, 0.85f, 127, 1.0f},
      {4, 1.0f, 0, 1.0f},
      // Kind 5, fade in and wipe out: no fall; the width reaches 0 at 0.98.
      {5, 0.1f, 127, 1.0f},
      {5, 0.69f, 255, 1.0f},
      {5, 0.7f, 255, 0.9333334f},
      {5, 0.8f, 255, 0.6f},
      {5, 0.98f, 255, 0.0f},
      {5, 1.0f, 255, 0.0f},
      // Other kinds: constant.
      {0, 0.0f, 255, 1.0f},
      {1, 0.1f, 255, 1.0f},
      {3, 0.9f, 255, 1.0f},
      {6, 0.0f, 255, 1.0f},
  };
  for (const Case& c : cases) {
    const PlateEnvelope e = PlateEnvelopeAt(c.kind, 255, 0.2f, 0.7f, c.progress);
    EXPECT_EQ(e.alpha, c.alpha) << "kind " << c.kind << " at " << c.progress;
    EXPECT_EQ(e.widthFraction, c.width) << "kind " << c.kind << " at " << c.progress;
  }
}

// Half the rise of a plate alpha of 100 is 50, and progress before the start gives 0. With a plate
// alpha of -40 the upper limit is itself below 0; the lower limit wins and the result is 0.
TEST(PlateEnvelope, RiseIsLimitedToThePlateAlpha) {
  EXPECT_EQ(PlateEnvelopeAt(2, 100, 0.2f, 0.7f, 0.1f).alpha, 50);
  EXPECT_EQ(PlateEnvelopeAt(2, 100, 0.2f, 0.7f, -0.1f).alpha, 0);
  EXPECT_EQ(PlateEnvelopeAt(2, -40, 0.2f, 0.7f, 0.1f).alpha, 0);
}

// The plate colour has red in its lowest byte and the vertex colour has it below the alpha, so
// 0x000000FF becomes 0xFFFF0000. The corners run top left, top right, bottom left, bottom right.
// Gradients 2 to 5 are opaque at the left, right, top and bottom; the other values listed give
// four opaque corners.
TEST(PlateCornerColors, GradientsPutOpaqueAndFaintCornersInVertexOrder) {
  constexpr std::uint32_t O = 0xFFFF0000u;  // opaque red at alpha 255
  constexpr std::uint32_t F = 0x0FFF0000u;  // faint: alpha 255 / 16 = 15
  struct Case {
    UINT32 gradient;
    PlateCorners expected;
  };
  const Case cases[] = {{2, {O, F, O, F}}, {3, {F, O, F, O}}, {4, {O, O, F, F}}, {5, {F, F, O, O}},
                        {0, {O, O, O, O}}, {1, {O, O, O, O}}, {6, {O, O, O, O}}};
  for (const Case& c : cases) {
    const PlateCorners got = PlateCornerColors(c.gradient, 255, 0x000000FFu);
    EXPECT_EQ(got.topLeft, c.expected.topLeft) << c.gradient;
    EXPECT_EQ(got.topRight, c.expected.topRight) << c.gradient;
    EXPECT_EQ(got.bottomLeft, c.expected.bottomLeft) << c.gradient;
    EXPECT_EQ(got.bottomRight, c.expected.bottomRight) << c.gradient;
  }
}

// The sixteenth is taken from the whole alpha before either value is cut to 8 bits. That is why
// 256 gives an invisible opaque corner but a faint one of 16. The division rounds towards zero:
// -255 / 16 is -15, or 0xF1, where a right shift by 4 would give -16 and 0xF0.
TEST(PlateCornerColors, OnlyTheLowEightBitsOfTheAlphaAndOfItsSixteenthReachTheColour) {
  struct Case {
    int alpha;
    std::uint32_t opaque, faint;
  };
  const Case cases[] = {{128, 0x80123456u, 0x08123456u},
                        {0, 0x00123456u, 0x00123456u},
                        {300, 0x2C123456u, 0x12123456u},    // 300 & 0xFF, 18
                        {256, 0x00123456u, 0x10123456u},    // 0, 16
                        {-255, 0x01123456u, 0xF1123456u}};  // -255 & 0xFF, -15 & 0xFF
  for (const Case& c : cases) {
    const PlateCorners got = PlateCornerColors(2, c.alpha, 0x00563412u);
    EXPECT_EQ(got.topLeft, c.opaque) << c.alpha;
    EXPECT_EQ(got.topRight, c.faint) << c.alpha;
  }
}

// Calls DrawPlate directly, with a rectangle 200 pixels wide and 100 high that lies off the
// frame's centre, so a turn about the wrong point would show. The default has a constant envelope,
// a gradient and a shadow; tests replace the style to isolate one of them.
class DrawPlateTest : public FrameworkTest {
 protected:
  DrawPlateTest() {
    params.plateStyle = PlateStyle(0, plate_gradient::kOpaqueRight, plate_shadow::kBlack);  // envelope 0: constant
    params.plateColor = 0x000000FF;
    params.plateAlpha = 255;
  }
  HRESULT Plate(float progress, INT32 rotate = 0) {
    // The bounds are fixed at 0.2 and 0.7, so progress alone picks the part of the envelope. A
    // rotate of 0 leaves the plate unturned.
    return DrawPlate(renderer, &size, &cell, 0.2f, 0.7f, progress, &params, rect, rotate);
  }
  EffectParams params{};
  RECT rect{100, 50, 300, 150};
};

// The shadow has to be drawn first so that the plate covers it. The offset is added in pixels
// before the conversion to scene units, which is why the expected shadow is converted from (110,
// 60, 310, 160).
TEST_F(DrawPlateTest, GradientPlateWithBlackShadowTenPixelsRightAndDown) {
  EXPECT_EQ(Plate(0.5f), S_OK);
  const std::vector<std::string> names = {"SetWorldTransform", "DrawQuadBuffer", "SetWorldTransform", "DrawQuadBuffer"};
  ASSERT_EQ(renderer->Names(), names);
  const auto quads = renderer->Quads();
  const auto& shadow = quads[0]->colorVertices;
  const auto& plate = quads[1]->colorVertices;
  ASSERT_EQ(shadow.size(), 4u);
  ASSERT_EQ(plate.size(), 4u);
  // The gradient does not reach the shadow: its four corners share one opaque colour.
  for (const ColorVertex& v : shadow) EXPECT_EQ(v.diffuse, 0xFF000000u);
  const std::uint32_t plateColors[4] = {0x0FFF0000u, 0xFFFF0000u, 0x0FFF0000u, 0xFFFF0000u};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plate[i].diffuse, plateColors[i]) << i;

  const SceneRect plateScene = PixelRectToScene(rect, size);
  const SceneRect shadowScene = PixelRectToScene({110, 60, 310, 160}, size);
  EXPECT_EQ(plate[0].x, plateScene.left);
  EXPECT_EQ(plate[0].y, plateScene.top);
  EXPECT_EQ(plate[3].x, plateScene.right);
  EXPECT_EQ(plate[3].y, plateScene.bottom);
  EXPECT_EQ(shadow[0].x, shadowScene.left);
  EXPECT_EQ(shadow[0].y, shadowScene.top);
  EXPECT_EQ(shadow[3].x, shadowScene.right);
  EXPECT_EQ(shadow[3].y, shadowScene.bottom);

  D3DXMATRIX identity;
  D3DXMatrixTranslation(&identity, 0, 0, 0);
  // Without a turn both quads are placed by their vertices alone, so the world must be the
  // identity for each of them. The name check above has already shown that there are two such
  // calls for this loop to look at.
  for (const RendererCall& call : renderer->calls) {
    if (call.name != "SetWorldTransform") continue;
    EXPECT_EQ(std::memcmp(&call.world, &identity, sizeof identity), 0);
    EXPECT_EQ(call.flags, 0u);
  }
}

// At progress 0 the fade gives the plate an alpha of 0 while the shadow is still fully opaque:
// neither the envelope's alpha nor the gradient is applied to it.
TEST_F(DrawPlateTest, WhiteShadowIgnoresAlphaAndGradient) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueTop, plate_shadow::kWhite);
  EXPECT_EQ(Plate(0.0f), S_OK);
  const auto quads = renderer->Quads();
  ASSERT_EQ(quads.size(), 2u);
  for (const ColorVertex& v : quads[0]->colorVertices) EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
  for (const ColorVertex& v : quads[1]->colorVertices) EXPECT_EQ(v.diffuse >> 24, 0u);
}

// Other shadow values are not an error: the call succeeds and draws the plate alone.
TEST_F(DrawPlateTest, OnlyShadowKindsOneAndTwoDrawAShadow) {
  for (UINT32 shadow : {0u, 3u, 0xFFu}) {
    renderer->Clear();
    params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, shadow);
    EXPECT_EQ(Plate(0.5f), S_OK);
    EXPECT_EQ(renderer->Quads().size(), 1u) << shadow;
  }
}

// Progress 0.1 is half the rise, so the width fraction is 0.5. Left edges stay where they are and
// right edges come in, leaving pixels 100 to 200 for the plate and 110 to 210 for its shadow. A
// wipe has no fade in, so the plate's alpha is already 255.
TEST_F(DrawPlateTest, WipeNarrowsShadowAndPlateFromTheRight) {
  params.plateStyle = PlateStyle(plate_envelope::kWipeInFadeOut, plate_gradient::kUniform, plate_shadow::kBlack);
  EXPECT_EQ(Plate(0.1f), S_OK);
  const auto quads = renderer->Quads();
  ASSERT_EQ(quads.size(), 2u);
  const SceneRect plateScene = PixelRectToScene(rect, size);
  const SceneRect shadowScene = PixelRectToScene({110, 60, 310, 160}, size);
  const auto& plate = quads[1]->colorVertices;
  const auto& shadow = quads[0]->colorVertices;
  EXPECT_EQ(plate[0].x, plateScene.left);
  EXPECT_FLOAT_EQ(plate[1].x, plateScene.left + (plateScene.right - plateScene.left) * 0.5f);
  EXPECT_EQ(shadow[0].x, shadowScene.left);
  EXPECT_FLOAT_EQ(shadow[1].x, shadowScene.left + (shadowScene.right - shadowScene.left) * 0.5f);
  EXPECT_EQ(plate[0].diffuse, 0xFFFF0000u);
}

// Without the lower limit, progress 1.01 would give about 255 × -0.01 / 0.3 = -8, whose low 8 bits
// are 248: the plate would come back almost opaque after its end.
TEST_F(DrawPlateTest, PastTheEndThePlateIsTransparentNotFlashingBack) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kNone);
  EXPECT_EQ(Plate(1.01f), S_OK);
  EXPECT_EQ(Plate(1.5f), S_OK);
  for (const auto* quad : renderer->Quads())
    for (const ColorVertex& v : quad->colorVertices) EXPECT_EQ(v.diffuse >> 24, 0u);
}

// The host's alpha is not validated: out of range, its low 8 bits reach the corners at the hold, and
// past the end the plate is still gone.
TEST_F(DrawPlateTest, HostAlphaOutOfRangeReachesTheCornersAsItIs) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueLeft, plate_shadow::kNone);
  params.plateAlpha = 300;
  struct Case {
    float progress;
    std::uint32_t opaque, faint;
  };
  // In the hold, 300 keeps its low 8 bits, 0x2C, and its sixteenth is 18, or 0x12. At 1.2 the fall
  // has already limited the alpha to 0, so both kinds of corner are transparent.
  const Case cases[] = {{0.5f, 0x2CFF0000u, 0x12FF0000u}, {1.2f, 0x00FF0000u, 0x00FF0000u}};
  for (const Case& c : cases) {
    renderer->Clear();
    EXPECT_EQ(Plate(c.progress), S_OK);
    ASSERT_EQ(renderer->Quads().size(), 1u);
    const auto& v = renderer->Quads()[0]->colorVertices;
    EXPECT_EQ(v[0].diffuse, c.opaque) << c.progress;
    EXPECT_EQ(v[1].diffuse, c.faint) << c.progress;
  }
}

// A turn far past the end still gives a rotation: every element within [-1, 1].
TEST_F(DrawPlateTest, TurnOfAnyProgressIsARotation) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  // A duration of 1 turns the time itself into the progress, so values near the lowest 64-bit
  // integer, about -9.22e18, can occur.
  for (const float progress : {1e6f, 1e18f, -9.2e18f}) {  // as far as 64-bit times reach
    renderer->Clear();
    EXPECT_EQ(Plate(progress, 1), S_OK);
    const auto worlds = renderer->QuadWorlds();
    ASSERT_EQ(worlds.size(), 1u);
    const D3DXMATRIX& m = worlds[0];
    for (const float element : {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]}) {
      EXPECT_TRUE(std::isfinite(element)) << progress;
      EXPECT_LE(std::fabs(element), 1.0f) << progress;
    }
    // The range check alone would also accept a matrix of zeros. Squares that add up to 1 show
    // that the plate keeps its size.
    EXPECT_NEAR(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1], 1.0f, 1e-6f) << progress;
  }
}

// One unit of progress is one full turn: 0.25 is 90 degrees, with cosine 0 and sine 1. The sine
// sits in the first row because points are multiplied as row vectors, so (1, 0) goes to (0, 1),
// anticlockwise with y upwards. The translation row stays 0, which makes the scene origin, the
// middle of the frame, the pivot.
TEST_F(DrawPlateTest, TurnRotatesThePlateAboutTheFrameCentreButNotTheShadow) {
  params.plateStyle = PlateStyle(0, plate_gradient::kUniform, plate_shadow::kBlack);  // envelope 0: constant
  struct Case {
    float progress;
    float cosine, sine;
  };
  const Case cases[] = {{0.25f, 0.0f, 1.0f}, {0.5f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    renderer->Clear();
    EXPECT_EQ(Plate(c.progress, 1), S_OK);
    const auto worlds = renderer->QuadWorlds();
    ASSERT_EQ(worlds.size(), 2u);
    D3DXMATRIX identity;
    D3DXMatrixTranslation(&identity, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&worlds[0], &identity, sizeof identity), 0) << "the shadow does not turn";
    const D3DXMATRIX& m = worlds[1];
    EXPECT_NEAR(m.m[0][0], c.cosine, 1e-6) << c.progress;
    EXPECT_NEAR(m.m[0][1], c.sine, 1e-6) << c.progress;
    EXPECT_NEAR(m.m[1][0], -c.sine, 1e-6) << c.progress;
    EXPECT_NEAR(m.m[1][1], c.cosine, 1e-6) << c.progress;
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[3][1], 0.0f);
    EXPECT_EQ(m.m[2][2], 1.0f);
  }
}

// The angle is worked out in double from the single-precision progress and rounded to float once.
// The bitwise comparison holds the plate to that order of rounding.
TEST_F(DrawPlateTest, TurnUsesTheRotationOfTwoPiTimesProgress) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  EXPECT_EQ(Plate(0.3f, 1), S_OK);
  D3DXMATRIX expected;
  D3DXMatrixRotationZ(&expected, static_cast<float>(2.0 * 3.14159265358979323846 * 0.3f));
  const auto worlds = renderer->QuadWorlds();
  ASSERT_EQ(worlds.size(), 1u);
  EXPECT_EQ(std::memcmp(&worlds[0], &expected, sizeof expected), 0);
}

// A style of 0 means no plate and gives E_FAIL; a missing pointer gives E_POINTER. Both are
// decided before a buffer is created or the renderer is called, so a refused plate leaves nothing
// to undo.
TEST_F(DrawPlateTest, StyleZeroAndMissingArgumentsDrawNothing) {
  params.plateStyle = 0;
  EXPECT_EQ(Plate(0.5f), E_FAIL);
  // A drawable style is put back so that the refusals below come from the missing pointers and not
  // from the style.
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
  // A cell that holds no device is different from a null pointer to a cell, and DrawPlate refuses
  // just the latter.
  DeviceCell empty = nullptr;
  EXPECT_EQ(DrawPlate(nullptr, &size, &cell, 0.2f, 0.7f, 0.5f, &params, rect, 0), E_POINTER);
  EXPECT_EQ(DrawPlate(renderer, nullptr, &cell, 0.2f, 0.7f, 0.5f, &params, rect, 0), E_POINTER);
  EXPECT_EQ(DrawPlate(renderer, &size, nullptr, 0.2f, 0.7f, 0.5f, &params, rect, 0), E_POINTER);
  EXPECT_EQ(DrawPlate(renderer, &size, &cell, 0.2f, 0.7f, 0.5f, nullptr, rect, 0), E_POINTER);
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_EQ(device->counters.buffersCreated, 0);
  // An empty cell is the builders' business: the quads arrive as all-zero records.
  EXPECT_EQ(DrawPlate(renderer, &size, &empty, 0.2f, 0.7f, 0.5f, &params, rect, 0), S_OK);
  for (const auto* quad : renderer->Quads()) EXPECT_EQ(quad->record.valid, 0);
}

// A failed build does not stop the drawing: the shadow and the plate are both handed over with
// their valid flag at 0, and the renderer decides what to do with them. Its failure code for the
// shadow does not keep the plate from being drawn, and the caller gets that code unchanged.
TEST_F(DrawPlateTest, FailedBuildsStillReachTheRendererAndItsResultIsReturned) {
  device->faults.failVertexBuffers = true;
  renderer->drawResult = static_cast<HRESULT>(0x80005555u);
  EXPECT_EQ(Plate(0.5f), static_cast<HRESULT>(0x80005555u));
  const auto quads = renderer->Quads();
  ASSERT_EQ(quads.size(), 2u);
  for (const auto* quad : quads) EXPECT_EQ(quad->record.valid, 0);
}

}  // namespace
