// The credit roll on hand-made glyph boxes: line merging, the scroll position, the fade bands at
// the bottom and top edges, the cached line list and half height, the zoom, and frames whose
// numbers are far outside the usual.
#include "effects/credit_title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/support/finite_calls.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::AllRecordedValuesFinite;
using vesparo::test_support::FrameworkTest;

std::vector<GlyphBox> Lines(const CCreditTitle& effect) { return {effect.m_lines.begin(), effect.m_lines.end()}; }

bool SameBoxes(const std::vector<GlyphBox>& a, const std::vector<GlyphBox>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(GlyphBox)) == 0);
}

TEST(CreditLineList, MergesEachRunOfCommonTopIntoOneLine) {
  struct Case {
    const char* name;
    GlyphBoxList boxes;
    std::vector<GlyphBox> lines;
  };
  const Case cases[] = {
      {"empty list", {}, {}},
      {"one box", {{3, 7, 9, 20}}, {{3, 7, 9, 20}}},
      {"right of the last box, greatest bottom",
       {{10, 0, 30, 40}, {30, 0, 70, 44}, {50, 0, 60, 42}},
       {{10, 0, 60, 44}}},
      {"three lines",
       {{10, 0, 30, 40}, {30, 0, 50, 44}, {5, 50, 40, 90}, {40, 50, 35, 88}, {0, 100, 8, 130}},
       {{10, 0, 50, 44}, {5, 50, 35, 90}, {0, 100, 8, 130}}},
      {"a top that comes back starts another line",
       {{0, 0, 10, 10}, {0, 20, 10, 30}, {10, 0, 20, 12}},
       {{0, 0, 10, 10}, {0, 20, 10, 30}, {10, 0, 20, 12}}},
  };
  for (const Case& c : cases) {
    CCreditTitle effect(640, 360, 2.0f);
    std::list<GlyphBox> lines;
    effect.BuildLineList(&c.boxes, &lines);
    EXPECT_TRUE(SameBoxes({lines.begin(), lines.end()}, c.lines)) << c.name;
  }
}

TEST(CreditLineList, AppendsAndIgnoresNullLists) {
  CCreditTitle effect(640, 360, 2.0f);
  const GlyphBoxList boxes = {{0, 0, 10, 10}};
  std::list<GlyphBox> lines = {{1, 2, 3, 4}};
  effect.BuildLineList(&boxes, &lines);
  EXPECT_TRUE(SameBoxes({lines.begin(), lines.end()}, {{1, 2, 3, 4}, {0, 0, 10, 10}}));
  effect.BuildLineList(nullptr, &lines);
  effect.BuildLineList(&boxes, nullptr);
  EXPECT_EQ(lines.size(), 2u);
}

// A 640 x 360 frame at scale 2 and a 640 x 400 surface of four 100-pixel lines, each two boxes
// wide: the surface is 200 frame pixels high, a mean line 50, the fade bands 80 (1.6 lines), the
// lower band starts at 280, and the text's top sits at scrollY = 360 - 560 p.
class CreditRoll : public FrameworkTest {
 protected:
  CreditRoll() {
    params.startRect = {0, 0, 640, 360};
    for (INT32 top : {0, 100, 200, 300}) {
      boxes.push_back({0, top, 300, top + 90});
      boxes.push_back({300, top, 640, top + 100});
    }
  }
  void SetUp() override {
    FrameworkTest::SetUp();
    renderer->titleWidth = 640;
    renderer->titleHeight = 400;
  }
  HRESULT RollUp(INT64 time, INT64 duration = 100) {
    renderer->Clear();
    return effect.DrawRollUp(&cell, time, duration, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.8f);
  }
  // The alpha of each line quad drawn, in order.
  std::vector<std::uint32_t> Alphas() const { return renderer->TexturedQuadAlphas(); }
  // The world matrices of the line quads, in order.
  std::vector<D3DXMATRIX> LineWorlds() const { return renderer->TexturedQuadWorlds(); }

  CCreditTitle effect{640, 360, 2.0f};
  EffectParams params{};
  GlyphBoxList boxes;
};

TEST_F(CreditRoll, CallsTheRendererInItsOrder) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  ASSERT_EQ(RollUp(50), S_OK);
  const std::vector<std::string> names = {"BeginTitleFrame",   "BeginTitleQuads", "GetTitleSize",      "GetTitleRegion",
                                          "SetWorldTransform", "DrawQuadBuffer",  "SetWorldTransform", "DrawQuadBuffer",
                                          "SetWorldTransform", "DrawQuadBuffer",  "SetWorldTransform", "DrawQuadBuffer",
                                          "SetWorldTransform", "DrawQuadBuffer"};
  EXPECT_EQ(renderer->Names(), names);
  EXPECT_EQ(effect.m_lines.size(), 4u);
}

TEST_F(CreditRoll, LinesFadeInAtTheBottomAndOutAtTheTop) {
  struct Case {
    INT64 time;  // of 100
    std::vector<std::uint32_t> alphas;
  };
  const Case cases[] = {
      {0, {}},                     // tops at 360 and below: nothing but the plate
      {25, {255, 255, 127}},       // tops 220, 270, 320 (halfway into the lower band), 370 (below: skipped)
      {50, {255, 255, 255, 255}},  // tops 80, 130, 180, 230
      {75, {47, 207, 255}},        // tops -60 (past half a line: skipped), -10, 40, 90
      {100, {}},                   // tops -200 and above
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RollUp(c.time), S_OK) << c.time;
    EXPECT_EQ(Alphas(), c.alphas) << c.time;
    EXPECT_TRUE(AllRecordedValuesFinite(*renderer));
  }
}

TEST_F(CreditRoll, BandEdgesDecideOnTheLineTop) {
  // A 640 x 384 frame and one line of 256 surface rows (128 frame pixels): a mean line of 128, bands
  // of 204, the lower band from 180, so the two bands overlap between 180 and 204. With duration
  // 512 the line's top is at 384 - time.
  CCreditTitle roll(640, 384, 2.0f);
  boxes = {{0, 0, 640, 256}};
  renderer->titleHeight = 256;
  const struct {
    INT64 time;
    std::uint32_t alpha;  // 0: not drawn
  } rows[] = {
      {0, 0},      // top at the bottom edge
      {102, 127},  // top 282, halfway into the lower band
      {190, 237},  // top 194 lies in both bands: the bottom rule, (1 - 14 / 204) × 255
      {204, 255},  // top 180: the top rule, (64 + 180) × 255 / 204, limited to 255
      {300, 185},  // top 84: (64 + 84) × 255 / 204
      {447, 1},    // top -63
      {448, 0},    // top -64: half a line above the top edge
      {500, 0},
  };
  for (const auto& row : rows) {
    renderer->Clear();
    ASSERT_EQ(roll.DrawRollUp(&cell, row.time, 512, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.8f), S_OK);
    const auto alphas = Alphas();
    if (row.alpha == 0) {
      EXPECT_TRUE(alphas.empty()) << row.time;
    } else {
      ASSERT_EQ(alphas.size(), 1u) << row.time;
      EXPECT_EQ(alphas[0], row.alpha) << row.time;
    }
  }
}

TEST_F(CreditRoll, LinesArePlacedByTheScrollAndTheRegionShift) {
  ASSERT_EQ(RollUp(50), S_OK);  // scrollY 80
  auto worlds = LineWorlds();
  ASSERT_EQ(worlds.size(), 4u);
  const OutputSize frame{640, 360};
  // Line 0: frame pixels x 0..320, y 80..130.
  EXPECT_FLOAT_EQ(worlds[0].m[3][0], PixelColumnToSceneX(160, frame));
  EXPECT_FLOAT_EQ(worlds[0].m[3][1], PixelRowToSceneY(105, frame));
  EXPECT_EQ(worlds[0].m[3][2], kTitlePlaneZ);
  // Half the line's height in scene units, the width by the surface's aspect 640 ÷ 400.
  EXPECT_FLOAT_EQ(effect.m_lineHalfHeight, 25.0f / 360.0f);
  EXPECT_FLOAT_EQ(worlds[0].m[1][1], 25.0f / 360.0f);
  EXPECT_FLOAT_EQ(worlds[0].m[0][0], 1.6f * 25.0f / 360.0f);
  // Each line's quad cuts its own rows out of the texture and keeps its width-to-height ratio.
  const auto& v = renderer->Quads()[1]->titleVertices;
  EXPECT_FLOAT_EQ(v[0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.25f);
  EXPECT_FLOAT_EQ(v[3].u, 1.0f);
  EXPECT_FLOAT_EQ(v[3].v, 0.5f);
  EXPECT_FLOAT_EQ(v[1].x, 1.0f / (100.0f / 400.0f));
  EXPECT_FLOAT_EQ(v[0].y, 1.0f);

  // A shift of 10 % of the surface width and 25 % of its height: 64 and 100 surface pixels, 32 and
  // 50 frame pixels.
  renderer->region[0] = 10;
  renderer->region[1] = 25;
  ASSERT_EQ(RollUp(50), S_OK);
  worlds = LineWorlds();
  ASSERT_EQ(worlds.size(), 4u);
  EXPECT_FLOAT_EQ(worlds[0].m[3][0], PixelColumnToSceneX(192, frame));
  EXPECT_FLOAT_EQ(worlds[0].m[3][1], PixelRowToSceneY(155, frame));
}

// Both edges of every line are moved by the placed rectangle's left edge (frame pixels), the
// region's shift coming first in surface pixels.
TEST_F(CreditRoll, LinesAreShiftedByThePlacedRectanglesLeftEdge) {
  params.startRect = {100, 0, 740, 360};
  struct Case {
    INT32 shiftPercent;
    INT32 left, right;  // line 0 in frame pixels
  };
  // 10 % of the surface width is 64 surface pixels, 32 frame pixels.
  for (const Case c : {Case{0, 100, 420}, Case{10, 132, 452}}) {
    renderer->region[0] = c.shiftPercent;
    ASSERT_EQ(RollUp(50), S_OK);
    const auto worlds = LineWorlds();
    ASSERT_EQ(worlds.size(), 4u);
    const double x0 = PixelColumnToSceneX(c.left, size), x1 = PixelColumnToSceneX(c.right, size);
    EXPECT_EQ(worlds[0].m[3][0], static_cast<float>(x0 + (x1 - x0) * 0.5)) << c.shiftPercent;
  }
}

TEST_F(CreditRoll, PlateScrollsWithTheText) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  params.startRect = {100, 20, 540, 120};
  ASSERT_EQ(RollUp(50), S_OK);  // scrollY 80, plate 100 high
  const auto& plate = renderer->Quads()[0]->colorVertices;
  ASSERT_EQ(plate.size(), 4u);
  const SceneRect expected = PixelRectToScene({100, 80, 540, 180}, size);
  EXPECT_EQ(plate[0].x, expected.left);
  EXPECT_EQ(plate[0].y, expected.top);
  EXPECT_EQ(plate[3].x, expected.right);
  EXPECT_EQ(plate[3].y, expected.bottom);
}

TEST_F(CreditRoll, LineListIsBuiltAtProgressZeroOrWhenEmptyAndReusedOtherwise) {
  const GlyphBoxList first = boxes;
  ASSERT_EQ(RollUp(50), S_OK);
  EXPECT_EQ(effect.m_lines.size(), 4u) << "built because the list was empty";
  boxes = {{0, 0, 640, 400}};
  ASSERT_EQ(RollUp(60), S_OK);
  EXPECT_EQ(effect.m_lines.size(), 4u) << "reused";
  ASSERT_EQ(RollUp(0), S_OK);
  EXPECT_TRUE(SameBoxes(Lines(effect), {{0, 0, 640, 400}})) << "rebuilt at progress 0";
  boxes = first;
  ASSERT_EQ(RollUp(-10), S_OK);
  EXPECT_EQ(effect.m_lines.size(), 4u) << "rebuilt at negative progress";
  boxes.clear();
  ASSERT_EQ(RollUp(0), S_OK);
  EXPECT_TRUE(effect.m_lines.empty());
  ASSERT_EQ(RollUp(50), S_OK);
  EXPECT_TRUE(renderer->Quads().empty()) << "no lines, no plate style: nothing drawn";
}

TEST_F(CreditRoll, HalfHeightComesFromTheFirstLineDrawnAndStays) {
  // Lines of 100 and 40 surface pixels: the second is drawn as high as the first.
  boxes = {{0, 0, 640, 100}, {0, 100, 640, 140}};
  renderer->titleHeight = 140;
  ASSERT_EQ(RollUp(50), S_OK);
  auto worlds = LineWorlds();
  ASSERT_EQ(worlds.size(), 2u);
  EXPECT_FLOAT_EQ(effect.m_lineHalfHeight, 25.0f / 360.0f);
  EXPECT_EQ(worlds[1].m[1][1], worlds[0].m[1][1]);
  // A later frame keeps it, whichever line it draws first.
  ASSERT_EQ(RollUp(80), S_OK);
  worlds = LineWorlds();
  ASSERT_FALSE(worlds.empty());
  EXPECT_FLOAT_EQ(worlds[0].m[1][1], 25.0f / 360.0f);
}

TEST_F(CreditRoll, ZoomFollowsThePlacedHeight) {
  params.startRect = {0, 0, 640, 100};
  params.properties[0] = {property_key::kTargetLeft, 0};
  params.properties[1] = {property_key::kTargetTop, 0};
  params.properties[2] = {property_key::kTargetRight, 100};
  // Target (0, 0, 640, 360): at 0.5 the placed height is 230.
  params.properties[3] = {property_key::kTargetBottom, 100};
  ASSERT_EQ(RollUp(50), S_OK);
  const auto zoomed = LineWorlds();
  params.properties[3] = {property_key::kTargetBottom, 0};  // no target: zoom 1
  ASSERT_EQ(RollUp(50), S_OK);
  const auto plain = LineWorlds();
  ASSERT_EQ(zoomed.size(), plain.size());
  ASSERT_FALSE(plain.empty());
  EXPECT_FLOAT_EQ(zoomed[0].m[1][1], plain[0].m[1][1] * 2.3f);
  EXPECT_FLOAT_EQ(zoomed[0].m[3][1], plain[0].m[3][1] * 2.3f) << "positions scale about the frame centre";
}

TEST_F(CreditRoll, StartRectangleOfNoHeightDrawsWithoutZoom) {
  params.startRect = {0, 50, 640, 50};
  ASSERT_EQ(RollUp(50), S_OK);
  const auto flat = LineWorlds();
  params.startRect = {0, 50, 640, 150};
  ASSERT_EQ(RollUp(50), S_OK);
  const auto normal = LineWorlds();
  ASSERT_EQ(flat.size(), normal.size());
  for (std::size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(std::memcmp(&flat[i], &normal[i], sizeof flat[i]), 0);
  // With a target the placed rectangle grows out of nothing; the zoom stays 1 all the same.
  params.startRect = {0, 50, 640, 50};
  params.properties[0] = {property_key::kTargetBottom, 100};
  ASSERT_EQ(RollUp(50), S_OK);
  EXPECT_TRUE(AllRecordedValuesFinite(*renderer));
  ASSERT_FALSE(LineWorlds().empty());
  EXPECT_EQ(LineWorlds()[0].m[1][1], effect.m_lineHalfHeight);
}

TEST_F(CreditRoll, ProgressOfBothDirections) {
  // The roll's progress shows in the first line's top: scrollY = 360 - 560 p.
  struct Case {
    bool down;
    INT64 time, duration;
    std::size_t lines;  // drawn
  };
  const Case cases[] = {
      {false, 50, 100, 4},   // p 0.5
      {true, 50, 100, 4},    // p 0.5
      {true, 0, 100, 0},     // p 1: above the frame
      {true, 100, 100, 0},   // p 0
      {false, 1, 0, 0},      // duration 0 counts as 1: p 1
      {true, 1, 0, 0},       // p 0
      {false, 50, -100, 0},  // p -0.5: below the frame
  };
  for (const Case& c : cases) {
    renderer->Clear();
    const HRESULT hr =
        c.down ? effect.DrawRollDown(&cell, c.time, c.duration, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.8f)
               : effect.DrawRollUp(&cell, c.time, c.duration, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.8f);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(LineWorlds().size(), c.lines) << c.down << " " << c.time << "/" << c.duration;
  }
}

TEST_F(CreditRoll, MissingArgumentsFailBeforeAnythingChanges) {
  EXPECT_EQ(effect.DrawRollUp(nullptr, 50, 100, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.8f), E_FAIL);
  EXPECT_EQ(effect.DrawRollUp(&cell, 50, 100, 0.2f, 0.7f, nullptr, &params, &boxes, 0.2f, 0.8f), E_FAIL);
  EXPECT_EQ(effect.DrawRollDown(&cell, 50, 100, 0.2f, 0.7f, renderer, nullptr, &boxes, 0.2f, 0.8f), E_FAIL);
  EXPECT_EQ(effect.DrawRollDown(&cell, 50, 100, 0.2f, 0.7f, renderer, &params, nullptr, 0.2f, 0.8f), E_FAIL);
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_TRUE(effect.m_lines.empty());
  EXPECT_EQ(effect.m_lineHalfHeight, 0.0f);
}

TEST_F(CreditRoll, RendererWithoutSizeCountsAs960By540) {
  renderer->titleWidth = 0;
  ASSERT_EQ(RollUp(50), S_OK);
  const auto worlds = LineWorlds();
  ASSERT_FALSE(worlds.empty());
  // 540 surface rows are 270 frame pixels: scrollY = 360 - 0.5 × 630 = 45, line 0 at 45..95.
  EXPECT_FLOAT_EQ(worlds[0].m[3][1], PixelRowToSceneY(70, size));
  EXPECT_FLOAT_EQ(worlds[0].m[0][0], (960.0f / 540.0f) * effect.m_lineHalfHeight);
}

TEST_F(CreditRoll, ExtremeNumbersGiveFiniteCallsAndNoUndefinedArithmetic) {
  constexpr INT64 kMax64 = std::numeric_limits<INT64>::max();
  constexpr INT64 kMin64 = std::numeric_limits<INT64>::min();
  constexpr INT32 kMax32 = std::numeric_limits<INT32>::max();
  constexpr INT32 kMin32 = std::numeric_limits<INT32>::min();
  struct Case {
    const char* name;
    INT32 frameWidth, frameHeight;
    float scale;
    INT64 time, duration;
    UINT surfaceWidth, surfaceHeight;
    INT32 shiftX, shiftY;
    RECT start;
  };
  const Case cases[] = {
      {"progress near 1e19", 640, 360, 2.0f, kMax64, 1, 640, 400, 0, 0, {0, 0, 640, 360}},
      {"progress near -1e19", 640, 360, 2.0f, kMin64, 1, 640, 400, 0, 0, {0, 0, 640, 360}},
      {"huge surface", 640, 360, 2.0f, 50, 100, 0xFFFFFFFFu, 0xFFFFFFFFu, kMax32, kMin32, {0, 0, 640, 360}},
      {"surface huge across", 640, 360, 2.0f, 50, 100, 0xFFFFFFFFu, 1, kMin32, kMax32, {0, 0, 640, 360}},
      {"surface huge down", 640, 360, 2.0f, 50, 100, 1, 0xFFFFFFFFu, 0, 0, {0, 0, 640, 360}},
      {"tiny scale", 640, 360, 1e-38f, 50, 100, 640, 400, 0, 0, {0, 0, 640, 360}},
      {"zero scale", 640, 360, 0.0f, 50, 100, 640, 400, 0, 0, {0, 0, 640, 360}},
      {"NaN scale", 640, 360, std::numeric_limits<float>::quiet_NaN(), 50, 100, 640, 400, 0, 0, {0, 0, 640, 360}},
      {"negative scale", 640, 360, -2.0f, 50, 100, 640, 400, 0, 0, {0, 0, 640, 360}},
      {"one-pixel frame", 1, 1, 2.0f, 50, 100, 640, 400, 0, 0, {0, 0, 1, 1}},
      {"frame of extreme size", kMax32, kMin32, 2.0f, 50, 100, 640, 400, 0, 0, {kMin32, kMin32, kMax32, kMax32}},
      {"extreme start", 640, 360, 2.0f, 50, 100, 640, 400, 0, 0, {kMin32, kMax32, kMax32, kMin32}},
  };
  GlyphBoxList extreme = boxes;
  extreme.push_back({kMin32, kMax32, kMax32, kMax32});
  extreme.push_back({kMax32, kMin32, kMin32, kMin32});
  extreme.push_back({5, 7, 5, 7});  // no width, no height
  for (const Case& c : cases) {
    CCreditTitle roll(c.frameWidth, c.frameHeight, c.scale);
    EffectParams request{};
    request.startRect = c.start;
    request.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
    request.plateAlpha = 255;
    request.properties[0] = {property_key::kTargetBottom, 100};
    renderer->Clear();
    renderer->titleWidth = c.surfaceWidth;
    renderer->titleHeight = c.surfaceHeight;
    renderer->region[0] = c.shiftX;
    renderer->region[1] = c.shiftY;
    // A first frame at progress 0 so that every line sets the half height, then the frame itself.
    EXPECT_EQ(roll.DrawRollUp(&cell, 0, 100, 0.2f, 0.7f, renderer, &request, &extreme, 0.2f, 0.8f), S_OK);
    EXPECT_EQ(roll.DrawRollUp(&cell, c.time, c.duration, 0.2f, 0.7f, renderer, &request, &extreme, 0.2f, 0.8f), S_OK);
    EXPECT_EQ(roll.DrawRollDown(&cell, c.time, c.duration, 0.2f, 0.7f, renderer, &request, &extreme, 0.2f, 0.8f), S_OK);
    EXPECT_TRUE(AllRecordedValuesFinite(*renderer)) << c.name;
  }
}

TEST_F(CreditRoll, FrameOfNoSizeGivesCollapsedFiniteMatrices) {
  // The component never has a frame of no size; an effect made with one still hands over no NaN.
  CCreditTitle roll(0, 0, 2.0f);
  EXPECT_EQ(roll.DrawRollUp(&cell, 50, 100, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.8f), S_OK);
  EXPECT_TRUE(AllRecordedValuesFinite(*renderer));
}

}  // namespace
