// What every effect type must do, checked once per row of the dispatch table through the row's own
// maker and operation: refuse missing arguments before drawing, and report success when its quads
// cannot be built or drawn.
#include <gtest/gtest.h>

#include <cstdint>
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

// Every effect type with a row of its own, and what its operation does before it fails for want of
// a device cell.
struct EffectRow {
  INT32 type;
  const char* name;
  std::vector<std::string> callsWithoutCell;  // the fade begins its frame; the others fail first
  bool needsGlyphBoxes;                       // the roll fails without them
};

const std::vector<std::string> kFrameBegun = {"BeginTitleFrame", "BeginTitleQuads"};

const EffectRow kEffectRows[] = {
    {effect_type::kFadeInFadeOut, "FadeInFadeOut", kFrameBegun, false},
    {effect_type::kInvidualText, "InvidualText", {}, false},
    {effect_type::kWideIn, "WideIn", {}, false},
    {effect_type::kWideOut, "WideOut", {}, false},
    {effect_type::kSpinIn, "SpinIn", {}, false},
    {effect_type::kSpinOut, "SpinOut", {}, false},
    {effect_type::kSquashAbove, "SquashAbove", {}, false},
    {effect_type::kSquashBelow, "SquashBelow", {}, false},
    {effect_type::kZoomIn, "ZoomIn", {}, false},
    {effect_type::kZoomOut, "ZoomOut", {}, false},
    {effect_type::kRollUp, "RollUp", {}, true},
    {effect_type::kRollDown, "RollDown", {}, true},
    {effect_type::kSlideInLeft, "SlideInLeft", {}, false},
    {effect_type::kSlideInRight, "SlideInRight", {}, false},
    {effect_type::kSlideOutLeft, "SlideOutLeft", {}, false},
    {effect_type::kSlideOutRight, "SlideOutRight", {}, false},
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
                const GlyphBoxList* glyphBoxes) {
    renderer->Clear();
    const DrawArguments arguments = {deviceCell, time, 100,        kPlateFadeInEnd,         kPlateFadeOutStart,
                                     to,         with, glyphBoxes, dispatch->textFadeInEnd, dispatch->textFadeOutStart};
    return dispatch->draw(*effect, arguments);
  }
  HRESULT Frame(INT64 time) { return Frame(time, &cell, renderer, &params, &boxes); }

  const DispatchRow* dispatch = nullptr;
  std::unique_ptr<CBaseTitle> effect;
  EffectParams params{};
  GlyphBoxList boxes;
};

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
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  struct Fault {
    const char* name;
    bool vertexBuffers, bufferLocks;
  };
  for (const Fault fault : {Fault{"buffers refused", true, false}, Fault{"locks refused", false, true}}) {
    for (const INT32 mode : {wipe_mode::kFade, wipe_mode::kSqueezeOut}) {
      params.properties[0] = {property_key::kWipeMode, mode};
      for (const INT64 time : {10, 50}) {
        const std::string what =
            std::string(fault.name) + ", wipe mode " + std::to_string(mode) + ", at " + std::to_string(time);
        device->faults = {};
        renderer->drawResult = S_OK;
        ASSERT_EQ(Frame(time), S_OK) << what << ", clean";
        std::size_t cleanQuads = 0;
        bool title = false;
        for (const auto* quad : renderer->Quads()) {
          ++cleanQuads;
          title = title || quad->record.fvf == kTitleVertexFvf;
        }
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
  device->faults = {};
}

INSTANTIATE_TEST_SUITE_P(EveryRow, DispatchRowTest, ::testing::ValuesIn(kEffectRows),
                         [](const ::testing::TestParamInfo<EffectRow>& row) { return std::string(row.param.name); });

}  // namespace
