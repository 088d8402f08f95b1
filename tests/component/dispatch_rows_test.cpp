// What every effect type must do, checked once per row of the dispatch table through the row's own
// maker and operation: draw its plate first, unturned and with the plate's own envelope; refuse
// missing arguments before drawing; and report success when its quads cannot be built or drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "component/effect_dispatch.h"
#include "host/effect_codes.h"
#include "tests/support/framework_fixture.h"

namespace {

using vesparo::test_support::FrameworkTest;

// Every effect type with a row of its own, whether it plays backwards, and what its operation does
// before it fails for want of a device cell.
struct EffectRow {
  INT32 type;
  const char* name;
  bool backwards;                             // progress runs from 1 down to 0
  std::vector<std::string> callsWithoutCell;  // the fade begins its frame; the others fail first
  bool needsGlyphBoxes;                       // the roll fails without them
};

const std::vector<std::string> kFrameBegun = {"BeginTitleFrame", "BeginTitleQuads"};

const EffectRow kEffectRows[] = {
    {effect_type::kFadeInFadeOut, "FadeInFadeOut", false, kFrameBegun, false},
    {effect_type::kInvidualText, "InvidualText", false, {}, false},
    {effect_type::kWideIn, "WideIn", false, {}, false},
    {effect_type::kWideOut, "WideOut", false, {}, false},
    {effect_type::kSpinIn, "SpinIn", false, {}, false},
    {effect_type::kSpinOut, "SpinOut", false, {}, false},
    {effect_type::kSquashAbove, "SquashAbove", false, {}, false},
    {effect_type::kSquashBelow, "SquashBelow", false, {}, false},
    {effect_type::kZoomIn, "ZoomIn", false, {}, false},
    {effect_type::kZoomOut, "ZoomOut", true, {}, false},
    {effect_type::kRollUp, "RollUp", false, {}, true},
    {effect_type::kRollDown, "RollDown", true, {}, true},
    {effect_type::kSlideInLeft, "SlideInLeft", false, {}, false},
    {effect_type::kSlideInRight, "SlideInRight", false, {}, false},
    {effect_type::kSlideOutLeft, "SlideOutLeft", false, {}, false},
    {effect_type::kSlideOutRight, "SlideOutRight", false, {}, false},
};

void PrintTo(const EffectRow& row, std::ostream* out) { *out << row.name << " (type " << row.type << ")"; }

bool Named(INT32 type) {
  for (const EffectRow& row : kEffectRows)
    if (row.type == type) return true;
  return false;
}

// The table above names exactly the types that have a row: every named type selects its own row,
// and every other type in a wide range the default one.
TEST(DispatchRows, TheTableNamesEveryRowOfTheDispatchTable) {
  for (const EffectRow& row : kEffectRows) EXPECT_EQ(SelectDispatchRow(row.type).effectType, row.type) << row.name;
  const DispatchRow& fallback = SelectDispatchRow(effect_type::kNone);
  for (INT32 type = std::numeric_limits<std::int16_t>::min(); type <= std::numeric_limits<std::int16_t>::max(); ++type) {
    if (Named(type)) continue;
    ASSERT_EQ(&SelectDispatchRow(type), &fallback) << "type " << type << " has a row of its own";
  }
  for (INT32 type : {std::numeric_limits<INT32>::min(), std::numeric_limits<INT32>::max()})
    EXPECT_EQ(&SelectDispatchRow(type), &fallback) << type;
}

// A 640 x 360 frame at scale 2, a title surface of four lines, each two boxes wide, and a frame of
// 100 time units drawn with the row's own bounds.
class DispatchRowTest : public FrameworkTest, public ::testing::WithParamInterface<EffectRow> {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    const EffectRow& row = GetParam();
    dispatch = &SelectDispatchRow(row.type);
    ASSERT_EQ(dispatch->effectType, row.type);
    effect = dispatch->make({640, 360, 2.0f});
    ASSERT_NE(effect, nullptr);
    params.startRect = {100, 50, 400, 150};
    for (INT32 top : {0, 100, 200, 300}) {
      boxes.push_back({0, top, 300, top + 90});
      boxes.push_back({300, top, 640, top + 100});
    }
    renderer->titleWidth = 640;
    renderer->titleHeight = 400;
  }
  void TearDown() override {
    effect.reset();
    FrameworkTest::TearDown();
  }
  HRESULT Frame(INT64 time, DeviceCell* deviceCell, IEffectRenderer* to, const EffectParams* with,
                const GlyphBoxList* glyphBoxes, INT64 duration = 100) {
    renderer->Clear();
    const DrawArguments arguments = {.deviceCell = deviceCell,
                                     .currentTime = time,
                                     .duration = duration,
                                     .plateFadeInEnd = kPlateFadeInEnd,
                                     .plateFadeOutStart = kPlateFadeOutStart,
                                     .renderer = to,
                                     .params = with,
                                     .glyphBoxes = glyphBoxes,
                                     .textFadeInEnd = dispatch->textFadeInEnd,
                                     .textFadeOutStart = dispatch->textFadeOutStart};
    return dispatch->draw(*effect, arguments);
  }
  HRESULT Frame(INT64 time, INT64 duration = 100) { return Frame(time, &cell, renderer, &params, &boxes, duration); }

  const DispatchRow* dispatch = nullptr;
  std::unique_ptr<CBaseTitle> effect;
  EffectParams params{};
  GlyphBoxList boxes;
};

// The plate is the first quad drawn, under the identity, its alpha from the plate's envelope (0.2
// and 0.7 for every type): at progress 0.1 the rise gives 0.1 x 255 / 0.2 truncated, 127; at 0.9
// the fall (1 - 0.9) x 255 / 0.3 truncated, 85.
TEST_P(DispatchRowTest, PlateComesFirstUnturnedWithItsOwnEnvelope) {
  const EffectRow& row = GetParam();
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  D3DXMATRIX identity;
  D3DXMatrixTranslation(&identity, 0, 0, 0);
  struct Case {
    INT64 time;  // of 10000
    std::uint32_t alpha;
  };
  for (const Case c : {Case{1000, row.backwards ? 85u : 127u}, Case{9000, row.backwards ? 127u : 85u}}) {
    ASSERT_EQ(Frame(c.time, 10000), S_OK) << c.time;
    const auto quads = renderer->Quads();
    ASSERT_FALSE(quads.empty()) << c.time;
    EXPECT_EQ(quads[0]->record.fvf, kColorVertexFvf) << c.time;
    for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_EQ(quads[i]->record.fvf, kTitleVertexFvf) << c.time;
    EXPECT_EQ(std::memcmp(&renderer->QuadWorlds()[0], &identity, sizeof identity), 0) << c.time << ": it turns";
    ASSERT_EQ(quads[0]->colorVertices.size(), 4u) << c.time;
    for (const ColorVertex& v : quads[0]->colorVertices) EXPECT_EQ(v.diffuse >> 24, c.alpha) << c.time;
  }
}

TEST_P(DispatchRowTest, MissingArgumentsFailBeforeAnyCall) {
  const EffectRow& row = GetParam();
  for (const UINT32 plateStyle :
       {0u, PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone)}) {
    params.plateStyle = plateStyle;
    params.plateAlpha = 255;
    for (const INT32 mode : {wipe_mode::kFade, wipe_mode::kWipeIn}) {
      params.properties[0] = {property_key::kWipeMode, mode};
      const std::string what = "plate " + std::to_string(plateStyle) + ", wipe mode " + std::to_string(mode);
      EXPECT_EQ(Frame(10, &cell, nullptr, &params, &boxes), E_FAIL) << what;
      EXPECT_TRUE(renderer->calls.empty()) << what << ": without a renderer";
      EXPECT_EQ(Frame(10, &cell, renderer, nullptr, &boxes), E_FAIL) << what;
      EXPECT_TRUE(renderer->calls.empty()) << what << ": without params";
      EXPECT_EQ(Frame(10, nullptr, renderer, &params, &boxes), E_FAIL) << what;
      EXPECT_EQ(renderer->Names(), row.callsWithoutCell) << what << ": without a device cell";
      if (row.needsGlyphBoxes) {
        EXPECT_EQ(Frame(10, &cell, renderer, &params, nullptr), E_FAIL) << what;
        EXPECT_TRUE(renderer->calls.empty()) << what << ": without glyph boxes";
      }
    }
  }
  EXPECT_EQ(device->counters.buffersCreated, 0);
}

// A quad whose buffer cannot be made or locked, and a renderer refusing every draw, never fail the
// frame: it draws the quads of a clean frame, each arriving as an all-zero record.
TEST_P(DispatchRowTest, FailedQuadsStillReportSuccess) {
  params.plateAlpha = 255;
  struct Fault {
    const char* name;
    bool vertexBuffers, bufferLocks;
  };
  for (const Fault fault : {Fault{"buffers refused", true, false}, Fault{"locks refused", false, true}}) {
    for (const UINT32 plateStyle :
         {0u, PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone)}) {
      params.plateStyle = plateStyle;
      for (const INT32 mode : {wipe_mode::kFade, wipe_mode::kSqueezeOut}) {
        params.properties[0] = {property_key::kWipeMode, mode};
        for (const INT64 time : {10, 50}) {
          const std::string what = std::string(fault.name) + ", plate " + std::to_string(plateStyle) +
                                   ", wipe mode " + std::to_string(mode) + ", at " + std::to_string(time);
          device->faults = {};
          renderer->drawResult = S_OK;
          ASSERT_EQ(Frame(time), S_OK) << what << ", clean";
          const std::size_t cleanQuads = renderer->Quads().size();
          bool title = false;
          for (const auto* quad : renderer->Quads()) title = title || quad->record.fvf == kTitleVertexFvf;
          ASSERT_TRUE(title) << what << ": the clean frame draws no title quad";
          device->faults.failVertexBuffers = fault.vertexBuffers;
          device->faults.failBufferLocks = fault.bufferLocks;
          renderer->drawResult = E_FAIL;
          EXPECT_EQ(Frame(time), S_OK) << what;
          const auto quads = renderer->Quads();
          EXPECT_EQ(quads.size(), cleanQuads) << what;
          for (const auto* quad : quads) EXPECT_EQ(quad->record.valid, 0) << what;
        }
      }
    }
  }
  device->faults = {};
}

INSTANTIATE_TEST_SUITE_P(EveryRow, DispatchRowTest, ::testing::ValuesIn(kEffectRows),
                         [](const ::testing::TestParamInfo<EffectRow>& row) { return std::string(row.param.name); });

}  // namespace
