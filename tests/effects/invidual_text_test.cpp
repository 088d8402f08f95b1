// The character reveal on hand-made glyph boxes: start times and local progress, the skip of
// characters not yet started, growth, the turn of the first fifth, the spin of title and plate, the
// common fade-out, and the cases the arithmetic leaves open.
#include "effects/invidual_text.h"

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

// A 640 x 360 frame at scale 2 with a 640 x 360 surface and four characters of 40 x 60 surface
// pixels in a row. Over 100 time units with textFadeOutStart 0.7 the reveal span is 30: character
// i starts at 6 i and needs 7.5 to appear (local progress 4 (t - 6 i) / 30).
class CharacterReveal : public FrameworkTest {
 protected:
  CharacterReveal() {
    params.startRect = {0, 0, 640, 360};
    boxes = {{0, 0, 40, 60}, {40, 0, 80, 60}, {80, 0, 120, 60}, {120, 0, 160, 60}};
  }
  void SetUp() override {
    FrameworkTest::SetUp();
    renderer->titleWidth = 640;
    renderer->titleHeight = 360;
  }
  HRESULT Frame(INT64 time, INT64 duration = 100) {
    renderer->Clear();
    return effect.DrawGlyphs(&cell, time, duration, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.7f);
  }
  std::vector<std::uint32_t> Alphas() const { return renderer->TexturedQuadAlphas(); }
  std::vector<D3DXMATRIX> CharacterWorlds() const { return renderer->TexturedQuadWorlds(); }
  void SetProperty(int pair, INT32 key, INT32 value) { params.properties[pair] = {key, value}; }

  CInvidualText effect{640, 360, 2.0f};
  EffectParams params{};
  GlyphBoxList boxes;
};

TEST_F(CharacterReveal, CallsTheRendererInItsOrder) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  ASSERT_EQ(Frame(9), S_OK);
  const std::vector<std::string> names = {"GetTitleSize",      "GetTitleRegion", "BeginTitleFrame",   "BeginTitleQuads",
                                          "SetWorldTransform", "DrawQuadBuffer", "SetWorldTransform", "DrawQuadBuffer",
                                          "SetWorldTransform", "DrawQuadBuffer"};
  EXPECT_EQ(renderer->Names(), names);
}

TEST_F(CharacterReveal, CharactersStartOneAfterAnother) {
  struct Case {
    INT64 time;
    std::vector<std::uint32_t> alphas;
  };
  const Case cases[] = {
      {0, {}},                     // the first character's local progress is 0
      {3, {102}},                  // 0.4
      {6, {204}},                  // 0.8; the second starts now and is skipped with all after it
      {9, {255, 102}},             // the first complete, the second at 0.4
      {24, {255, 255, 255, 204}},  // the last starts at 18 = 3 × 30 ÷ 5
      {30, {255, 255, 255, 255}},  // all revealed by three tenths
      {70, {255, 255, 255, 255}},  // the fade-out starts after 0.7
      {80, {169, 169, 169, 169}},  // 255 × (1 - 0.1 ÷ 0.3), together
      {90, {85, 85, 85, 85}},
      {100, {0, 0, 0, 0}},
      {150, {0, 0, 0, 0}},  // past the end: limited to 0
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Frame(c.time), S_OK) << c.time;
    EXPECT_EQ(Alphas(), c.alphas) << c.time;
  }
}

TEST_F(CharacterReveal, CharactersArePlacedInThePlacedRectangle) {
  params.startRect = {100, 50, 740, 410};
  renderer->region[0] = 10;  // 64 surface pixels, 32 frame pixels
  renderer->region[1] = 20;  // 72 surface pixels, 36 frame pixels
  ASSERT_EQ(Frame(30), S_OK);
  const auto worlds = CharacterWorlds();
  ASSERT_EQ(worlds.size(), 4u);
  // The second character: frame pixels x 100 + 32 + 20..40, y 50 + 36 + 0..30.
  EXPECT_FLOAT_EQ(worlds[1].m[3][0], PixelColumnToSceneX(162, size));
  EXPECT_FLOAT_EQ(worlds[1].m[3][1], PixelRowToSceneY(101, size));
  EXPECT_EQ(worlds[1].m[3][2], kTitlePlaneZ);
  // Half its height in scene units; the width by the surface's aspect.
  EXPECT_FLOAT_EQ(effect.m_charHalfHeight, 15.0f / 360.0f);
  EXPECT_FLOAT_EQ(worlds[1].m[1][1], 15.0f / 360.0f);
  EXPECT_FLOAT_EQ(worlds[1].m[0][0], (640.0f / 360.0f) * 15.0f / 360.0f);
  const auto& v = renderer->Quads()[1]->titleVertices;
  EXPECT_FLOAT_EQ(v[0].u, 40.0f / 640.0f);
  EXPECT_FLOAT_EQ(v[3].u, 80.0f / 640.0f);
  EXPECT_FLOAT_EQ(v[0].v, 0.0f);
  EXPECT_FLOAT_EQ(v[3].v, 60.0f / 360.0f);
  EXPECT_FLOAT_EQ(v[1].x, (40.0f / 640.0f) / (60.0f / 360.0f));
  EXPECT_FLOAT_EQ(v[0].y, 1.0f);
}

TEST_F(CharacterReveal, HalfHeightComesFromTheFirstCharacterDrawnAndStays) {
  boxes[1] = {40, 0, 80, 120};  // twice as high: still drawn with the first one's half height
  ASSERT_EQ(Frame(0), S_OK);
  EXPECT_EQ(effect.m_charHalfHeight, 0.0f) << "nothing drawn at time 0";
  ASSERT_EQ(Frame(30), S_OK);
  const auto worlds = CharacterWorlds();
  ASSERT_EQ(worlds.size(), 4u);
  EXPECT_FLOAT_EQ(effect.m_charHalfHeight, 15.0f / 360.0f);
  EXPECT_EQ(worlds[1].m[1][1], worlds[0].m[1][1]);
  boxes[0] = {0, 0, 40, 180};
  ASSERT_EQ(Frame(40), S_OK);
  EXPECT_FLOAT_EQ(effect.m_charHalfHeight, 15.0f / 360.0f) << "kept from the earlier frame";
}

TEST_F(CharacterReveal, GrowingCharactersStartAt2Point4TimesTheirSize) {
  SetProperty(0, 6, 1);
  // Over 100000 units the span is 30000; at 12001 the first character is complete and the third,
  // started at 12000, has local progress 1/7500.
  ASSERT_EQ(Frame(12001, 100000), S_OK);
  const auto worlds = CharacterWorlds();
  ASSERT_EQ(worlds.size(), 3u);
  const float half = effect.m_charHalfHeight;
  const float aspect = 640.0f / 360.0f;
  EXPECT_FLOAT_EQ(worlds[0].m[1][1], half) << "the first has grown back to its size";
  EXPECT_FLOAT_EQ(worlds[0].m[0][0], half * aspect);
  EXPECT_NEAR(worlds[2].m[1][1] / half, 2.4, 1e-3) << "as high";
  EXPECT_NEAR(worlds[2].m[0][0] / (half * aspect), 5.76, 1e-3) << "as wide: the growth counts twice";
  // Halfway through its slice a character is 1.7 times as high.
  ASSERT_EQ(Frame(9, 100), S_OK);
  EXPECT_FLOAT_EQ(CharacterWorlds()[1].m[1][1], half * (1.0f + 0.6f * 1.4f));
}

TEST_F(CharacterReveal, CharactersTurnAboutTheChosenAxisDuringTheFirstFifth) {
  // At 5 of 100 the turn is a quarter: 0.05 × 2 pi × 5.
  struct Case {
    INT32 axis;
    int row, column;  // an element that the quarter turn moves the scale into
    bool turns;
  };
  const Case cases[] = {{1, 1, 2, true}, {2, 0, 2, true}, {3, 0, 1, true}, {0, 0, 1, false}, {4, 0, 1, false}};
  for (const Case& c : cases) {
    SetProperty(0, 7, c.axis);
    ASSERT_EQ(Frame(5), S_OK);
    const auto worlds = CharacterWorlds();
    ASSERT_EQ(worlds.size(), 1u);
    const float moved = std::abs(worlds[0].m[c.row][c.column]);
    if (c.turns) {
      EXPECT_GT(moved, 0.01f) << c.axis;
      EXPECT_NEAR(std::abs(worlds[0].m[c.row][c.row]), 0.0f, 1e-6f) << c.axis;
    } else {
      EXPECT_EQ(moved, 0.0f) << c.axis;
    }
  }
  // The quarter turn about z carries the width into y and the height into -x.
  SetProperty(0, 7, 3);
  ASSERT_EQ(Frame(5), S_OK);
  const D3DXMATRIX turned = CharacterWorlds()[0];
  const float half = effect.m_charHalfHeight;
  EXPECT_NEAR(turned.m[0][1], half * 640.0f / 360.0f, 1e-6f);
  EXPECT_NEAR(turned.m[1][0], -half, 1e-6f);
  // From the fifth on the turn is over.
  for (INT64 time : {INT64{20}, INT64{50}}) {
    ASSERT_EQ(Frame(time), S_OK);
    for (const D3DXMATRIX& m : CharacterWorlds()) EXPECT_EQ(m.m[0][1], 0.0f) << time;
  }
  ASSERT_EQ(Frame(19), S_OK);
  EXPECT_NE(CharacterWorlds()[0].m[0][1], 0.0f) << "still turning just before the fifth";
}

TEST_F(CharacterReveal, SpinTurnsTheTitleAndItsPlateAboutTheFrameCentre) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  ASSERT_EQ(Frame(25), S_OK);
  const auto still = CharacterWorlds();
  SetProperty(0, 8, 1);
  ASSERT_EQ(Frame(25), S_OK);  // a quarter of the effect: a quarter turn
  const auto spun = CharacterWorlds();
  ASSERT_EQ(still.size(), 4u);
  ASSERT_EQ(spun.size(), 4u);
  for (std::size_t i = 0; i < spun.size(); ++i) {
    EXPECT_NEAR(spun[i].m[3][0], -still[i].m[3][1], 1e-6f) << i;
    EXPECT_NEAR(spun[i].m[3][1], still[i].m[3][0], 1e-6f) << i;
  }
  const D3DXMATRIX plate = renderer->QuadWorlds()[0];
  EXPECT_NEAR(plate.m[0][1], 1.0f, 1e-6f) << "the plate turns by the same quarter";
  EXPECT_NEAR(plate.m[1][0], -1.0f, 1e-6f);
}

TEST_F(CharacterReveal, ZoomFollowsThePlacedHeightAndNoHeightMeansNone) {
  params.startRect = {0, 0, 640, 100};
  SetProperty(0, 1, 0);
  SetProperty(1, 2, 0);
  SetProperty(2, 3, 100);
  SetProperty(3, 4, 100);  // target (0, 0, 640, 360): at 0.5 the placed height is 230
  ASSERT_EQ(Frame(50), S_OK);
  const auto zoomed = CharacterWorlds();
  ASSERT_EQ(zoomed.size(), 4u);
  EXPECT_FLOAT_EQ(zoomed[0].m[1][1], effect.m_charHalfHeight * 2.3f);

  params.startRect = {0, 50, 640, 50};  // no height: no zoom, even while the rectangle grows
  ASSERT_EQ(Frame(50), S_OK);
  EXPECT_TRUE(AllRecordedValuesFinite(*renderer));
  ASSERT_EQ(CharacterWorlds().size(), 4u);
  EXPECT_EQ(CharacterWorlds()[0].m[1][1], effect.m_charHalfHeight);
}

// A duration of 3 or less gives a reveal span of 0 and no slices: before the start nothing has begun
// (every local progress is below 0), from time 0 on every character shows fully.
TEST_F(CharacterReveal, ShortEffectsShowNothingBeforeTheStartAndEveryCharacterFullyFromTimeZero) {
  struct Case {
    INT64 time, duration;
    std::vector<std::uint32_t> alphas;
  };
  const Case cases[] = {
      {-1, 3, {}},
      {-1, 0, {}},
      {-1000, 1, {}},
      {0, 3, {255, 255, 255, 255}},
      {0, 1, {255, 255, 255, 255}},
      {0, 0, {255, 255, 255, 255}},
      {2, 3, {255, 255, 255, 255}},
      {3, 3, {0, 0, 0, 0}},  // progress 1: faded out
      {0, 4, {}},
      {1, 4, {255, 255, 255, 255}},  // span 1: all within one unit
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Frame(c.time, c.duration), S_OK) << c.time << "/" << c.duration;
    EXPECT_EQ(Alphas(), c.alphas) << c.time << "/" << c.duration;
  }
}

// Between frames the half height of the first character drawn is kept; a frame at time 0 (which
// draws only when the span is 0) takes it afresh from every character it draws.
TEST_F(CharacterReveal, HalfHeightIsTakenAfreshFromEachCharacterAtTimeZero) {
  boxes[3] = {120, 0, 160, 120};  // twice as high as the others
  const float small = 15.0f / 360.0f, large = 30.0f / 360.0f;
  ASSERT_EQ(Frame(30), S_OK);
  ASSERT_EQ(CharacterWorlds().size(), 4u);
  EXPECT_FLOAT_EQ(CharacterWorlds()[3].m[1][1], small) << "drawn with the first one's";
  ASSERT_EQ(Frame(0, 3), S_OK);
  const auto atZero = CharacterWorlds();
  ASSERT_EQ(atZero.size(), 4u);
  EXPECT_FLOAT_EQ(atZero[0].m[1][1], small);
  EXPECT_FLOAT_EQ(atZero[3].m[1][1], large) << "its own at time 0";
  EXPECT_FLOAT_EQ(effect.m_charHalfHeight, large) << "the last one drawn leaves its value";
  ASSERT_EQ(Frame(30), S_OK);
  for (const D3DXMATRIX& world : CharacterWorlds()) EXPECT_FLOAT_EQ(world.m[1][1], large) << "kept afterwards";
}

TEST_F(CharacterReveal, EmptyListAndMissingArguments) {
  boxes.clear();
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  ASSERT_EQ(Frame(50), S_OK);
  EXPECT_EQ(renderer->Quads().size(), 1u) << "the plate alone";
  renderer->Clear();
  EXPECT_EQ(effect.DrawGlyphs(nullptr, 50, 100, 0.2f, 0.7f, renderer, &params, &boxes, 0.2f, 0.7f), E_FAIL);
  EXPECT_EQ(effect.DrawGlyphs(&cell, 50, 100, 0.2f, 0.7f, nullptr, &params, &boxes, 0.2f, 0.7f), E_FAIL);
  EXPECT_EQ(effect.DrawGlyphs(&cell, 50, 100, 0.2f, 0.7f, renderer, nullptr, &boxes, 0.2f, 0.7f), E_FAIL);
  EXPECT_TRUE(renderer->calls.empty());
}

TEST_F(CharacterReveal, ExtremeNumbersGiveFiniteCallsAndNoUndefinedArithmetic) {
  constexpr INT64 kMax64 = std::numeric_limits<INT64>::max();
  constexpr INT64 kMin64 = std::numeric_limits<INT64>::min();
  constexpr INT32 kMax32 = std::numeric_limits<INT32>::max();
  constexpr INT32 kMin32 = std::numeric_limits<INT32>::min();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    INT32 frameWidth, frameHeight;
    float scale;
    INT64 time, duration;
    float fadeOutStart;
    UINT surfaceWidth, surfaceHeight;
    INT32 shift;
  };
  const Case cases[] = {
      {"progress near 1e19", 640, 360, 2.0f, kMax64, 1, 0.7f, 640, 360, 0},
      {"progress near -1e19", 640, 360, 2.0f, kMin64, 1, 0.7f, 640, 360, 0},
      {"longest effect", 640, 360, 2.0f, kMax64 / 2, kMax64, 0.7f, 640, 360, 0},
      {"negative duration", 640, 360, 2.0f, 5, -100, 0.7f, 640, 360, 0},
      {"fade-out start far below", 640, 360, 2.0f, 50, kMax64, -3e38f, 640, 360, 0},
      {"fade-out start at 1", 640, 360, 2.0f, 50, 10, 1.0f, 640, 360, 0},
      {"fade-out start NaN", 640, 360, 2.0f, 50, 100, kNaN, 640, 360, 0},
      {"fade-out start infinite", 640, 360, 2.0f, 50, 100, -kInf, 640, 360, 0},
      {"huge surface", 640, 360, 2.0f, 50, 100, 0.7f, 0xFFFFFFFFu, 1, kMax32},
      {"surface huge down", 640, 360, 2.0f, 50, 100, 0.7f, 1, 0xFFFFFFFFu, kMin32},
      {"tiny scale", 640, 360, 1e-38f, 50, 100, 0.7f, 640, 360, 0},
      {"NaN scale", 640, 360, kNaN, 50, 100, 0.7f, 640, 360, 0},
      {"one-pixel frame", 1, 1, 2.0f, 50, 100, 0.7f, 0xFFFFFFFFu, 1, kMax32},
      {"frame of extreme size", kMax32, kMin32, 2.0f, 50, 100, 0.7f, 640, 360, 0},
      {"frame of no size", 0, 0, 2.0f, 50, 100, 0.7f, 640, 360, 0},
  };
  GlyphBoxList extreme = boxes;
  extreme.push_back({kMin32, kMin32, kMax32, kMax32});
  extreme.push_back({kMax32, kMax32, kMin32, kMin32});
  extreme.push_back({5, 7, 5, 7});  // no width, no height
  for (const Case& c : cases) {
    CInvidualText reveal(c.frameWidth, c.frameHeight, c.scale);
    EffectParams request{};
    request.startRect = {kMin32, kMin32, kMax32, kMax32};
    request.properties[0] = {property_key::kTargetBottom, 100};
    request.properties[1] = {property_key::kGrow, 1};
    request.properties[2] = {property_key::kTurnAxis, turn_axis::kZ};
    request.properties[3] = {property_key::kSpin, 1};
    renderer->Clear();
    renderer->titleWidth = c.surfaceWidth;
    renderer->titleHeight = c.surfaceHeight;
    renderer->region[0] = c.shift;
    renderer->region[1] = c.shift;
    EXPECT_EQ(
        reveal.DrawGlyphs(&cell, c.time, c.duration, 0.2f, 0.7f, renderer, &request, &extreme, 0.2f, c.fadeOutStart),
        S_OK);
    EXPECT_TRUE(AllRecordedValuesFinite(*renderer)) << c.name;
  }
}

}  // namespace
