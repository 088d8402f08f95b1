// The default draw of CBaseTitle and the base DrawGlyphs.
#include "framework/base_title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Runs the base title's Draw against a recording renderer and a counting device, then reads back
// the calls, quads and vertices it left. Each test fills params, asks Frame for one moment and
// checks what was recorded. Since the records pile up across frames, a test that draws more than
// once clears the renderer in between.
class DefaultDraw : public FrameworkTest {
 protected:
  DefaultDraw() { params.startRect = {100, 50, 300, 150}; }
  // The bounds 0.2 and 0.7 go in twice with the same numbers, so these tests do not show which
  // pair a given layer reads.
  HRESULT Frame(INT64 time, INT64 duration) {
    return effect.Draw(&cell, time, duration, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f);
  }
  // The 640 and 360 must agree with the fixture's size, because expected positions are worked out
  // from size while Draw uses the effect's own dimensions.
  CBaseTitle effect{640, 360, 2.0f};
  EffectParams params{};
};

TEST_F(DefaultDraw, WithoutPlateDrawsTheOpaqueTitleOverTheStartRectangle) {
  EXPECT_EQ(Frame(40, 99), S_OK);
  const std::vector<std::string> names = {"BeginTitleFrame", "BeginTitleQuads", "SetWorldTransform", "DrawQuadBuffer"};
  ASSERT_EQ(renderer->Names(), names);
  // The zeroed params carry no plate style, so the title is the only quad and sits at index 0.
  const auto& v = renderer->Quads()[0]->titleVertices;
  ASSERT_EQ(v.size(), 4u);
  const SceneRect scene = PixelRectToScene({100, 50, 300, 150}, size);
  EXPECT_EQ(v[0].x, scene.left);
  EXPECT_EQ(v[0].y, scene.top);
  EXPECT_EQ(v[3].x, scene.right);
  EXPECT_EQ(v[3].y, scene.bottom);
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v[i].u, uv[i][0]);
    EXPECT_EQ(v[i].v, uv[i][1]);
  }
  // A translation by zero is the identity. The byte comparison below is stricter than comparing
  // floats: even a -0.0 in the matrix would fail it.
  D3DXMATRIX identity;
  D3DXMatrixTranslation(&identity, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&renderer->calls[2].world, &identity, sizeof identity), 0);
}

TEST_F(DefaultDraw, PlateFollowsItsEnvelopeWhileTheTitleStaysOpaque) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kNone);
  // The colour keeps blue in its third byte while the vertex diffuse keeps it in the lowest, so
  // 0x00FF0000 must come out as 0x..0000FF.
  params.plateColor = 0x00FF0000;  // blue
  params.plateAlpha = 255;
  struct Case {
    INT64 time;
    std::uint32_t plateColor;
  };
  // With duration 100, time 10 is halfway up the rise (0.1 / 0.2) and 85 halfway down the fall
  // (0.15 / 0.3). Half of 255 truncates to 127, or 0x7F. Time 150 lies past the end and must stay
  // at alpha 0 instead of wrapping.
  const Case cases[] = {{0, 0x000000FFu},  {10, 0x7F0000FFu},  {40, 0xFF0000FFu},
                        {85, 0x7F0000FFu}, {100, 0x000000FFu}, {150, 0x000000FFu}};
  for (const Case& c : cases) {
    renderer->Clear();
    EXPECT_EQ(Frame(c.time, 100), S_OK);
    const auto quads = renderer->Quads();
    // The plate is drawn first and the title over it, so index 0 is the plate. The fatal check
    // protects the indexing below.
    ASSERT_EQ(quads.size(), 2u) << c.time;
    for (const ColorVertex& v : quads[0]->colorVertices) EXPECT_EQ(v.diffuse, c.plateColor) << c.time;
    for (const TitleVertex& v : quads[1]->titleVertices) EXPECT_EQ(v.diffuse, 0xFFFFFFFFu) << c.time;
  }
}

TEST_F(DefaultDraw, TitleMovesToTheTargetOverTheEffect) {
  params.properties[0] = {property_key::kTargetBottom, 80};
  params.properties[1] = {property_key::kTargetLeft, 10};
  params.properties[2] = {property_key::kTargetTop, 20};
  params.properties[3] = {property_key::kTargetRight, 90};
  EXPECT_EQ(Frame(99, 99), S_OK);
  const auto& v = renderer->Quads()[0]->titleVertices;
  // The targets are percentages of the output: 10% and 90% of 640 give 64 and 576, 20% and 80% of
  // 360 give 72 and 288. Time equal to duration is progress 1, so the title has fully arrived.
  const SceneRect target = PixelRectToScene({64, 72, 576, 288}, size);
  EXPECT_EQ(v[0].x, target.left);
  EXPECT_EQ(v[0].y, target.top);
  EXPECT_EQ(v[3].x, target.right);
  EXPECT_EQ(v[3].y, target.bottom);
}

TEST_F(DefaultDraw, ShortDurationsAreTakenAsOne) {
  params.properties[0] = {property_key::kTargetBottom, 80};
  params.properties[1] = {property_key::kTargetLeft, 10};
  // Time 1 over a duration taken as 1 is progress 1, so the left edge stands at its 10% target,
  // column 64. The nonzero bottom key is there because without it no target applies.
  for (INT64 duration : {INT64{0}, INT64{-5}, INT64{1}}) {
    renderer->Clear();
    EXPECT_EQ(Frame(1, duration), S_OK);
    EXPECT_EQ(renderer->Quads()[0]->titleVertices[0].x, PixelColumnToSceneX(64, size)) << duration;
  }
}

TEST_F(DefaultDraw, MissingArgumentsFailBeforeAnyCall) {
  DeviceCell* none = nullptr;
  EXPECT_EQ(effect.Draw(none, 0, 99, 0.2f, 0.7f, renderer, &params, 0.2f, 0.7f), E_FAIL);
  EXPECT_EQ(effect.Draw(&cell, 0, 99, 0.2f, 0.7f, nullptr, &params, 0.2f, 0.7f), E_FAIL);
  EXPECT_EQ(effect.Draw(&cell, 0, 99, 0.2f, 0.7f, renderer, nullptr, 0.2f, 0.7f), E_FAIL);
  EXPECT_TRUE(renderer->calls.empty());
  // The null checks must come before any build, otherwise a buffer would exist with nobody to draw
  // or release it.
  EXPECT_EQ(device->counters.buffersCreated, 0);
}

TEST_F(DefaultDraw, FailedBuildsStillReportSuccess) {
  params.plateStyle = PlateStyle(0, 1, plate_shadow::kBlack);  // kinds 0 and 1 without a name: constant, uniform
  device->faults.failBufferLocks = true;
  // Two failures at once: no buffer can be filled, and the renderer rejects each draw. Neither
  // reaches the caller, and all three quads are still handed over, with valid 0.
  renderer->drawResult = E_FAIL;
  EXPECT_EQ(Frame(50, 99), S_OK);
  const auto quads = renderer->Quads();
  ASSERT_EQ(quads.size(), 3u);
  for (const auto* quad : quads) EXPECT_EQ(quad->record.valid, 0);
}

TEST_F(DefaultDraw, SameArgumentsGiveTheSameCalls) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInWipeOut, plate_gradient::kOpaqueRight, plate_shadow::kWhite);
  params.plateAlpha = 200;
  params.properties[0] = {property_key::kTargetBottom, 80};
  EXPECT_EQ(Frame(77, 99), S_OK);
  // This has to be a copy, since Clear empties the renderer's own list before the second frame.
  auto first = renderer->calls;
  renderer->Clear();
  EXPECT_EQ(Frame(77, 99), S_OK);
  ASSERT_EQ(renderer->calls.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto& a = first[i];
    const auto& b = renderer->calls[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(std::memcmp(&a.world, &b.world, sizeof a.world), 0);
    // The sizes must match before the byte comparisons, which read a fixed length from both sides:
    // 64 is four 16-byte colour vertices, 96 is four 24-byte title vertices.
    ASSERT_EQ(a.quad.colorVertices.size(), b.quad.colorVertices.size());
    ASSERT_EQ(a.quad.titleVertices.size(), b.quad.titleVertices.size());
    if (!a.quad.colorVertices.empty()) {
      EXPECT_EQ(std::memcmp(a.quad.colorVertices.data(), b.quad.colorVertices.data(), 64), 0);
    }
    if (!a.quad.titleVertices.empty()) {
      EXPECT_EQ(std::memcmp(a.quad.titleVertices.data(), b.quad.titleVertices.data(), 96), 0);
    }
  }
}

// Even with every argument present the base version refuses, so the failure comes from the base
// class itself and not from a missing input.
TEST_F(DefaultDraw, BaseDrawGlyphsFailsAndTouchesNothing) {
  const GlyphBoxList boxes = {{0, 0, 10, 10}};
  EXPECT_EQ(effect.DrawGlyphs(&cell, 0, 99, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.7f), E_FAIL);
  EXPECT_TRUE(renderer->calls.empty());
}

}  // namespace
