// Effect type 2: the plain fade, and the wipes and squeezes of property 5.
#include "effects/fade_in_fade_out_normal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Checks how a fade with an optional wipe or squeeze becomes title vertices: where the quad's
// right edge lies, how much of the texture it shows, and its alpha. The tests fill params, draw
// through Frame and read what the renderer recorded; Frame empties that record first, so the
// values belong to the latest frame. The last test skips Frame and calls the title functions
// directly, to see them refuse null arguments.
class FadeInFadeOut : public FrameworkTest {
 protected:
  FadeInFadeOut() { params.startRect = {0, 0, 640, 360}; }
  // Progress is time / 100.
  HRESULT Frame(INT64 time, INT64 duration = 100) {
    renderer->Clear();
    // The two pairs of bounds are equal here, so these tests cannot show which pair an alpha comes
    // from.
    return effect.Draw(&cell, time, duration, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  // Needs a frame that drew at least one quad, and relies on the title being the last quad drawn.
  const std::vector<TitleVertex>& TitleVertices() const { return renderer->Quads().back()->titleVertices; }

  CFadeInFadeOutNormal effect{640, 360, 2.0f};
  EffectParams params{};
};

TEST_F(FadeInFadeOut, WipeModesSetTheQuadWidthTextureExtentAndAlpha) {
  struct Case {
    INT32 mode;
    INT64 time;
    float fraction;  // of the rectangle's width, from the left
    // A wipe cuts the texture along with the quad, so this equals the fraction; a squeeze keeps 1.
    float uExtent;
    std::uint32_t alpha;
  };
  // Wipe in at time 10 is progress 0.1, half of the 0.2 fade-in: fraction 0.5, alpha 128. Wipe out
  // at 90 has (1 - 0.9) / 0.2 of its width left and alpha 255 × (1 - 0.2 / 0.3) = 85. Fractions
  // such as 0.50000012 carry the float rounding, because the checks below are exact.
  const Case cases[] = {
      // Plain fade: the whole rectangle and texture.
      {wipe_mode::kFade, 0, 1.0f, 1.0f, 0},
      {wipe_mode::kFade, 10, 1.0f, 1.0f, 128},
      {wipe_mode::kFade, 50, 1.0f, 1.0f, 255},
      {-3, 90, 1.0f, 1.0f, 85},
      // Wipe in: the title uncovered from left to right over [0, 0.2].
      {wipe_mode::kWipeIn, 0, 0.0f, 0.0f, 0},
      {wipe_mode::kWipeIn, 10, 0.5f, 0.5f, 128},
      {wipe_mode::kWipeIn, 20, 1.0f, 1.0f, 255},
      {wipe_mode::kWipeIn, 90, 1.0f, 1.0f, 85},
      // Wipe out: covered from the right over [0.8, 1].
      {wipe_mode::kWipeOut, 50, 1.0f, 1.0f, 255},
      {wipe_mode::kWipeOut, 80, 1.0f, 1.0f, 169},
      {wipe_mode::kWipeOut, 90, 0.50000012f, 0.50000012f, 85},
      {wipe_mode::kWipeOut, 100, 0.0f, 0.0f, 0},
      // Squeeze in: the whole texture in the growing quad.
      {wipe_mode::kSqueezeIn, 0, 0.0f, 1.0f, 0},
      {wipe_mode::kSqueezeIn, 10, 0.5f, 1.0f, 128},
      {wipe_mode::kSqueezeIn, 30, 1.0f, 1.0f, 255},
      // Squeeze out: the whole texture in the shrinking quad.
      {wipe_mode::kSqueezeOut, 70, 1.0f, 1.0f, 255},
      {wipe_mode::kSqueezeOut, 90, 0.50000012f, 1.0f, 85},
      {wipe_mode::kSqueezeOut, 100, 0.0f, 1.0f, 0},
      // Widen late, and every mode above it: no width until 0.8, then growing to full width.
      {wipe_mode::kWidenLate, 10, 0.0f, 1.0f, 128},
      {7, 50, 0.0f, 1.0f, 255},
      {7, 90, 0.49999985f, 1.0f, 85},
      {7, 100, 1.0f, 1.0f, 0},
  };
  const SceneRect whole = PixelRectToScene(params.startRect, size);
  for (const Case& c : cases) {
    params.properties[0] = {property_key::kWipeMode, c.mode};
    EXPECT_EQ(Frame(c.time), S_OK) << "mode " << c.mode << " at " << c.time;
    const auto& v = TitleVertices();
    // Guards the indexed reads below. Corner 0 is top left, 1 top right and 3 bottom right.
    ASSERT_EQ(v.size(), 4u);
    // Computed in double and rounded to float once, since EXPECT_EQ allows no tolerance and a
    // rounding at each step could change the last bit.
    const float right = static_cast<float>(whole.left + (static_cast<double>(whole.right) - whole.left) * c.fraction);
    EXPECT_EQ(v[0].x, whole.left) << "mode " << c.mode << " at " << c.time;
    EXPECT_EQ(v[1].x, right) << "mode " << c.mode << " at " << c.time;
    EXPECT_EQ(v[3].x, right) << "mode " << c.mode << " at " << c.time;
    EXPECT_EQ(v[0].y, whole.top);
    EXPECT_EQ(v[3].y, whole.bottom);
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[1].u, c.uExtent) << "mode " << c.mode << " at " << c.time;
    EXPECT_EQ(v[3].v, 1.0f);
    EXPECT_EQ(v[0].diffuse, (c.alpha << 24) | 0xFFFFFFu) << "mode " << c.mode << " at " << c.time;
  }
}

TEST_F(FadeInFadeOut, HalfWayWipeEndsAtTheFrameCentre) {
  params.properties[0] = {property_key::kWipeMode, wipe_mode::kWipeIn};
  ASSERT_EQ(Frame(10), S_OK);
  EXPECT_EQ(TitleVertices()[1].x, 0.0f);
}

TEST_F(FadeInFadeOut, FirstPairWithKeyFiveCounts) {
  // A pair with another key comes first, so the lookup must go by key and not by position.
  params.properties[0] = {property_key::kTurnAxis, turn_axis::kX};
  params.properties[1] = {property_key::kWipeMode, wipe_mode::kFade};
  params.properties[2] = {property_key::kWipeMode, wipe_mode::kWipeIn};
  ASSERT_EQ(Frame(10), S_OK);
  EXPECT_EQ(TitleVertices()[1].x, PixelColumnToSceneX(640, size)) << "the plain fade of the first key 5";
  params.properties[1] = {property_key::kWipeMode, wipe_mode::kSqueezeIn};
  ASSERT_EQ(Frame(10), S_OK);
  EXPECT_EQ(TitleVertices()[1].x, 0.0f);
  // At 0.1 wipe in and squeeze in both end at the centre; only u tells them apart, 1 against 0.5.
  EXPECT_EQ(TitleVertices()[1].u, 1.0f) << "squeeze, not the wipe of the second key 5";
}

TEST_F(FadeInFadeOut, PlateThenTitleUnderTheIdentity) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kBlack);
  params.plateAlpha = 255;
  params.properties[0] = {property_key::kWipeMode, wipe_mode::kWipeOut};
  ASSERT_EQ(Frame(90), S_OK);
  // Three pairs of transform and draw: shadow, plate, then title.
  const std::vector<std::string> names = {"BeginTitleFrame",   "BeginTitleQuads",   "SetWorldTransform",
                                          "DrawQuadBuffer",    "SetWorldTransform", "DrawQuadBuffer",
                                          "SetWorldTransform", "DrawQuadBuffer"};
  ASSERT_EQ(renderer->Names(), names);
  const auto quads = renderer->Quads();
  EXPECT_EQ(quads[0]->record.fvf, kColorVertexFvf);
  EXPECT_EQ(quads[1]->record.fvf, kColorVertexFvf);
  EXPECT_EQ(quads[2]->record.fvf, kTitleVertexFvf);
  // The plate keeps its own envelope: at 0.9 both fall to 85.
  EXPECT_EQ(quads[1]->colorVertices[0].diffuse >> 24, 85u);
  EXPECT_EQ(quads[2]->titleVertices[0].diffuse >> 24, 85u);
  D3DXMATRIX identity;
  D3DXMatrixTranslation(&identity, 0, 0, 0);
  // Compared byte by byte, so even -0.0 in place of 0.0 fails. The wipe must show in the vertices
  // and leave the world matrix alone.
  for (const D3DXMATRIX& world : renderer->QuadWorlds()) EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0);
}

TEST_F(FadeInFadeOut, ShortDurationsAreTakenAsOne) {
  params.properties[0] = {property_key::kWipeMode, wipe_mode::kWipeIn};
  // With a duration of 1, time 0 is progress 0, where the wipe has no width, and time 1 is
  // progress 1, past the 0.2 at which it is complete.
  for (INT64 duration : {INT64{0}, INT64{-7}}) {
    ASSERT_EQ(Frame(0, duration), S_OK);
    EXPECT_EQ(TitleVertices()[1].x, PixelColumnToSceneX(0, size)) << duration;
    ASSERT_EQ(Frame(1, duration), S_OK);
    EXPECT_EQ(TitleVertices()[1].x, PixelColumnToSceneX(640, size)) << duration;
  }
}

// Draw's own refusals, and the frame begun before a missing device cell fails the title, are
// checked for every dispatch row in tests/component/dispatch_rows_test.cpp.
TEST_F(FadeInFadeOut, TitleDrawsRefuseMissingArguments) {
  EXPECT_EQ(CFadeInFadeOutNormal::DrawFullTitle(&cell, renderer, nullptr, 255, params.startRect, &params), E_FAIL);
  EXPECT_EQ(
      CFadeInFadeOutNormal::DrawPartialTitle(&cell, renderer, &effect, 255, params.startRect, 1.0f, 1.0f, nullptr),
      E_FAIL);
  // Both refusals must come before a vertex buffer is created.
  EXPECT_EQ(device->counters.buffersCreated, 0);
}

}  // namespace
