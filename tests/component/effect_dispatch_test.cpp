// DrawEffect as a host calls it: the component loaded from its folder with test doubles as manager,
// device and renderer. Which effect object serves a frame shows in the frame size it draws with:
// an object keeps the size that was current when it was made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "component/effect_dispatch.h"
#include "component/vesparo_object.h"
#include "effects/fade_in_fade_out_normal.h"
#include "effects/horizonal_wide.h"
#include "effects/slide_title.h"
#include "effects/text_rotation.h"
#include "effects/zoom_translate.h"
#include "framework/scene_coordinates.h"
#include "host/effect_codes.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/support/component_with_doubles.h"
#include "tests/support/failing_allocation.h"

namespace {

using vesparo::test_doubles::RecordingRenderer;

class EffectDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(component.Loaded());
    vesparo = component.Create();
    ASSERT_TRUE(vesparo);
    renderer = new RecordingRenderer();
    params.startRect = {0, 0, 640, 360};
  }
  void TearDown() override {
    vesparo.Reset();
    renderer->Release();
    EXPECT_EQ(component.device->counters.liveBuffers, 0);
    EXPECT_EQ(component.device->counters.lockedBuffers, 0);
    EXPECT_EQ(component.device->counters.deviceRefs, 0);
  }

  HRESULT Frame(INT32 effectType, INT64 time = 50, INT64 duration = 100) {
    renderer->Clear();
    params.effectType = effectType;
    return vesparo->DrawEffect(time, duration, &params, renderer);
  }
  // The right edge of the last frame's title quad, which tells the frame width its object uses.
  float TitleRight() const {
    const auto quads = renderer->Quads();
    if (quads.empty() || quads.back()->titleVertices.size() != 4) return std::numeric_limits<float>::quiet_NaN();
    return quads.back()->titleVertices[1].x;
  }

  vesparo::test_support::ComponentWithDoubles component;
  ComPtr<IVesparo> vesparo;
  RecordingRenderer* renderer = nullptr;
  EffectParams params{};
  const float right640 = PixelColumnToSceneX(640, {640, 360});
  const float right1280 = PixelColumnToSceneX(640, {1280, 360});
};

TEST_F(EffectDispatch, DefaultDrawServesEveryTypeWithoutAClassOfItsOwn) {
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  for (INT32 type : {-1, 0, 1, 18, 100, 1000, std::numeric_limits<INT32>::min(), std::numeric_limits<INT32>::max()}) {
    EXPECT_EQ(Frame(type), S_OK) << type;
    const std::vector<std::string> names = {"BeginTitleFrame", "BeginTitleQuads",   "SetWorldTransform",
                                            "DrawQuadBuffer",  "SetWorldTransform", "DrawQuadBuffer"};
    EXPECT_EQ(renderer->Names(), names) << type;
    const auto quads = renderer->Quads();
    ASSERT_EQ(quads.size(), 2u) << type;
    EXPECT_EQ(quads[0]->record.fvf, kColorVertexFvf) << type;
    EXPECT_EQ(quads[1]->record.fvf, kTitleVertexFvf) << type;
    for (const ColorVertex& v : quads[0]->colorVertices) EXPECT_EQ(v.diffuse, 0xFF000000u) << type;
    for (const TitleVertex& v : quads[1]->titleVertices) EXPECT_EQ(v.diffuse, 0xFFFFFFFFu) << type;
  }
}

TEST_F(EffectDispatch, EffectReceivesTheDurationMinusOne) {
  // With a target the title's left edge shows the progress.
  params.properties[0] = {property_key::kTargetBottom, 100};
  params.properties[1] = {property_key::kTargetLeft, 50};
  struct Case {
    INT64 time, duration;
    LONG left;  // start 0, target 320: left = 320 × progress
  };
  const Case cases[] = {
      {99, 100, 320},  // 99 / 99
      {50, 100, 161},  // 50 / 99
      {0, 1, 0},       // duration 0 is taken as 1
      {1, 1, 320},
      {1, 0, 320},                                                                  // duration -1 is taken as 1
      {std::numeric_limits<INT64>::max(), std::numeric_limits<INT64>::min(), 320},  // wraps to INT64_MAX
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frame(0, c.time, c.duration), S_OK) << c.time << "/" << c.duration;
    const auto quads = renderer->Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->titleVertices[0].x, PixelColumnToSceneX(c.left, {640, 360})) << c.time << "/" << c.duration;
  }
}

TEST_F(EffectDispatch, SetFrameSizeReachesOnlyANewEffectObject) {
  ASSERT_EQ(Frame(0), S_OK);
  EXPECT_EQ(TitleRight(), right640);
  ASSERT_EQ(vesparo->SetFrameSize(1280, 360), S_OK);
  ASSERT_EQ(Frame(0), S_OK);
  EXPECT_EQ(TitleRight(), right640) << "the same type keeps its object";
  ASSERT_EQ(Frame(1), S_OK);
  EXPECT_EQ(TitleRight(), right1280) << "another type gets a new object";
  ASSERT_EQ(Frame(0), S_OK);
  EXPECT_EQ(TitleRight(), right1280) << "switching back makes yet another";
}

TEST_F(EffectDispatch, GlyphEffectsDrawOnlyThePlateWithoutGlyphBoxes) {
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  for (INT32 type : {effect_type::kInvidualText, effect_type::kRollUp, effect_type::kRollDown}) {
    EXPECT_EQ(Frame(type), S_OK) << type;
    const auto quads = renderer->Quads();
    ASSERT_EQ(quads.size(), 1u) << type;
    EXPECT_EQ(quads[0]->record.fvf, kColorVertexFvf) << type;
  }
}

TEST_F(EffectDispatch, RollDownBetweenRollUpFramesMakesFreshObjects) {
  // Without glyph boxes the roll draws its plate, whose right edge tells the object's frame width.
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  params.plateAlpha = 255;
  const auto plateRight = [this] {
    const auto quads = renderer->Quads();
    return quads.empty() ? std::numeric_limits<float>::quiet_NaN() : quads[0]->colorVertices[1].x;
  };
  ASSERT_EQ(Frame(effect_type::kRollUp), S_OK);
  EXPECT_EQ(plateRight(), right640);
  ASSERT_EQ(vesparo->SetFrameSize(1280, 360), S_OK);
  ASSERT_EQ(Frame(effect_type::kRollUp, 60), S_OK);
  EXPECT_EQ(plateRight(), right640) << "consecutive type 12 frames share one object";
  ASSERT_EQ(Frame(effect_type::kRollDown), S_OK);
  EXPECT_EQ(plateRight(), right1280) << "type 13 gets its own";
  ASSERT_EQ(vesparo->SetFrameSize(640, 360), S_OK);
  ASSERT_EQ(Frame(effect_type::kRollUp), S_OK);
  EXPECT_EQ(plateRight(), right640) << "and the next type 12 frame a new one";
}

TEST_F(EffectDispatch, TypesServedByOneClassStillGetAFreshObject) {
  // Both horizontal wide types; at half time neither stretches the title.
  ASSERT_EQ(Frame(effect_type::kWideIn), S_OK);
  ASSERT_EQ(vesparo->SetFrameSize(1280, 360), S_OK);
  ASSERT_EQ(Frame(effect_type::kWideOut), S_OK);
  EXPECT_EQ(TitleRight(), right1280);
}

TEST_F(EffectDispatch, FirstRequestOfTypeMinusOneMakesAnObject) {
  ASSERT_EQ(Frame(effect_type::kNone), S_OK);
  EXPECT_EQ(TitleRight(), right640);
  ASSERT_EQ(vesparo->SetFrameSize(1280, 360), S_OK);
  ASSERT_EQ(Frame(effect_type::kNone), S_OK);
  EXPECT_EQ(TitleRight(), right640) << "-1 is the remembered type, not a change";
}

TEST_F(EffectDispatch, MissingArgumentsFailAndLeaveTypeAndObjectAlone) {
  ASSERT_EQ(Frame(effect_type::kWideOut), S_OK);
  ASSERT_EQ(vesparo->SetFrameSize(1280, 360), S_OK);
  params.effectType = effect_type::kSpinIn;
  renderer->Clear();
  EXPECT_EQ(vesparo->DrawEffect(50, 100, &params, nullptr), E_FAIL);
  EXPECT_EQ(vesparo->DrawEffect(50, 100, nullptr, renderer), E_FAIL);
  EXPECT_EQ(vesparo->DrawEffect(50, 100, nullptr, nullptr), E_FAIL);
  EXPECT_TRUE(renderer->calls.empty());
  ASSERT_EQ(Frame(effect_type::kWideOut), S_OK);
  EXPECT_EQ(TitleRight(), right640) << "the type-5 object survived";
}

TEST_F(EffectDispatch, DeviceFailuresStillGiveSuccessAndLeakNothing) {
  params.plateStyle = PlateStyle(0, 1, plate_shadow::kBlack);  // kinds 0 and 1 without a name: constant, uniform
  component.device->faults.failVertexBuffers = true;
  EXPECT_EQ(Frame(0), S_OK);
  component.device->faults.failVertexBuffers = false;
  component.device->faults.failBufferLocks = true;
  EXPECT_EQ(Frame(0), S_OK);
  const auto quads = renderer->Quads();
  ASSERT_EQ(quads.size(), 3u);
  for (const auto* quad : quads) EXPECT_EQ(quad->record.valid, 0);
}

template <class Vertex>
bool SameBytes(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

// What the dispatcher draws for each effect type equals a direct call of the type's operation with
// the duration minus one and the type's bounds.
TEST_F(EffectDispatch, EachTypeReachesItsOperationWithItsBounds) {
  params.startRect = {100, 50, 400, 150};
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
  params.plateAlpha = 200;
  params.properties[0] = {property_key::kWipeMode, wipe_mode::kWipeIn};
  params.properties[1] = {property_key::kZoomStartSize, 50000};
  DeviceCell cell = component.device;
  using Direct = std::function<HRESULT(IEffectRenderer*, INT64)>;
  const auto frame = [&](auto& effect, auto operation, float fi, float fo) -> Direct {
    return [&effect, operation, fi, fo, this, &cell](IEffectRenderer* r, INT64 time) {
      return (effect.*operation)(&cell, time, 99, 0.2f, 0.7f, r, &params, fi, fo);
    };
  };
  CFadeInFadeOutNormal fade{640, 360, 2.0f};
  CHorizonalWide wide{640, 360, 2.0f};
  CTextRotation rotation{640, 360, 2.0f};
  CZoomTranslate zoom{640, 360, 2.0f};
  CSlideTitle slide{640, 360, 2.0f};
  struct Case {
    INT32 type;
    Direct direct;
  };
  const Case cases[] = {
      {effect_type::kFadeInFadeOut, frame(fade, &CFadeInFadeOutNormal::Draw, 0.2f, 0.7f)},
      {effect_type::kWideIn, frame(wide, &CHorizonalWide::DrawWideIn, 0.3f, 0.8f)},
      {effect_type::kWideOut, frame(wide, &CHorizonalWide::DrawWideOut, 0.2f, 0.7f)},
      {effect_type::kSpinIn, frame(rotation, &CTextRotation::DrawSpinIn, 0.2f, 0.7f)},
      {effect_type::kSpinOut, frame(rotation, &CTextRotation::DrawSpinOut, 0.2f, 0.7f)},
      {effect_type::kSquashAbove,
       [&](IEffectRenderer* r, INT64 t) {
         return rotation.DrawSquash(1, &cell, t, 99, 0.2f, 0.7f, r, &params, 0.2f, 0.7f);
       }},
      {effect_type::kSquashBelow,
       [&](IEffectRenderer* r, INT64 t) {
         return rotation.DrawSquash(0, &cell, t, 99, 0.2f, 0.7f, r, &params, 0.2f, 0.7f);
       }},
      {effect_type::kZoomIn, frame(zoom, &CZoomTranslate::DrawZoomIn, 0.2f, 0.7f)},
      {effect_type::kZoomOut, frame(zoom, &CZoomTranslate::DrawZoomOut, 0.2f, 0.7f)},
      {effect_type::kSlideInLeft, frame(slide, &CSlideTitle::DrawSlideInLeft, 0.2f, 0.7f)},
      {effect_type::kSlideInRight, frame(slide, &CSlideTitle::DrawSlideInRight, 0.2f, 0.7f)},
      {effect_type::kSlideOutLeft, frame(slide, &CSlideTitle::DrawSlideOutLeft, 0.2f, 0.7f)},
      {effect_type::kSlideOutRight, frame(slide, &CSlideTitle::DrawSlideOutRight, 0.2f, 0.7f)},
  };
  auto* direct = new RecordingRenderer();
  for (const Case& c : cases) {
    for (INT64 time : {0, 5, 15, 25, 50, 75, 90, 99}) {
      ASSERT_EQ(Frame(c.type, time), S_OK);
      direct->Clear();
      ASSERT_EQ(c.direct(direct, time), S_OK);
      ASSERT_EQ(renderer->Names(), direct->Names()) << c.type << " at " << time;
      const auto worlds = renderer->QuadWorlds();
      const auto directWorlds = direct->QuadWorlds();
      const auto quads = renderer->Quads();
      const auto directQuads = direct->Quads();
      for (std::size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(std::memcmp(&worlds[i], &directWorlds[i], sizeof worlds[i]), 0) << c.type << " at " << time;
        EXPECT_TRUE(SameBytes(quads[i]->titleVertices, directQuads[i]->titleVertices)) << c.type << " at " << time;
        EXPECT_TRUE(SameBytes(quads[i]->colorVertices, directQuads[i]->colorVertices)) << c.type << " at " << time;
      }
    }
  }
  direct->Release();
}

TEST(EffectDispatchWithoutDevice, QuadsArriveEmptyAndTheFrameSucceeds) {
  vesparo::test_support::ComponentWithDoubles component;
  component.manager->SetDevice(nullptr);
  ComPtr<IVesparo> vesparo = component.Create();
  ASSERT_TRUE(vesparo);
  auto* renderer = new RecordingRenderer();
  EffectParams params{};
  params.plateStyle = PlateStyle(plate_envelope::kConstant, plate_gradient::kUniform, plate_shadow::kNone);
  EXPECT_EQ(vesparo->DrawEffect(10, 100, &params, renderer), S_OK);
  const auto quads = renderer->Quads();
  ASSERT_EQ(quads.size(), 2u);
  for (const auto* quad : quads) EXPECT_EQ(quad->record.valid, 0);
  vesparo.Reset();
  renderer->Release();
}

TEST(DispatchTable, RowsCarryTheTitleBoundsOfTheirTypes) {
  struct Case {
    INT32 type;
    float textFadeInEnd, textFadeOutStart;
  };
  const Case cases[] = {{effect_type::kFadeInFadeOut, 0.2f, 0.7f},
                        {effect_type::kInvidualText, 0.2f, 0.7f},
                        {effect_type::kWideIn, 0.3f, 0.8f},
                        {effect_type::kWideOut, 0.2f, 0.7f},
                        {effect_type::kSquashAbove, 0.2f, 0.7f},
                        {effect_type::kZoomOut, 0.2f, 0.7f},
                        {effect_type::kRollUp, 0.2f, 0.8f},
                        {effect_type::kRollDown, 0.2f, 0.8f},
                        {effect_type::kSlideInLeft, 0.2f, 0.7f},
                        {effect_type::kSlideOutRight, 0.2f, 0.7f},
                        // the default row
                        {0, 0.2f, 0.7f},
                        {1, 0.2f, 0.7f},
                        {effect_type::kNone, 0.2f, 0.7f},
                        {18, 0.2f, 0.7f},
                        {1000, 0.2f, 0.7f}};
  for (const Case& c : cases) {
    const DispatchRow& row = SelectDispatchRow(c.type);
    EXPECT_EQ(row.textFadeInEnd, c.textFadeInEnd) << c.type;
    EXPECT_EQ(row.textFadeOutStart, c.textFadeOutStart) << c.type;
    EXPECT_NE(row.make, nullptr) << c.type;
    EXPECT_NE(row.draw, nullptr) << c.type;
  }
  for (INT32 type = effect_type::kFadeInFadeOut; type <= effect_type::kSlideOutRight; ++type)
    EXPECT_EQ(SelectDispatchRow(type).effectType, type);
  EXPECT_EQ(&SelectDispatchRow(0), &SelectDispatchRow(1000)) << "one default row";
}

// The component linked into this program, so that its allocation of an effect object can be made
// to fail. Without a manager beside this program the object has no device cell; that is enough.
TEST(EffectDispatchOutOfMemory, NewEffectObjectThatCannotBeMadeGivesOutOfMemory) {
  HRESULT created = S_OK;
  CUnknown* object = NewVesparo(nullptr, &created);
  ASSERT_NE(object, nullptr);
  object->InnerAddRef();
  IVesparo* vesparo = static_cast<CVesparo*>(object);
  auto* renderer = new RecordingRenderer();
  EffectParams params{};
  params.effectType = effect_type::kFadeInFadeOut;
  {
    vesparo::test_support::NothrowNewFails failing;
    EXPECT_EQ(vesparo->DrawEffect(10, 100, &params, renderer), E_OUTOFMEMORY);
    EXPECT_EQ(vesparo->DrawEffect(11, 100, &params, renderer), E_OUTOFMEMORY) << "tried again, failed again";
  }
  EXPECT_TRUE(renderer->calls.empty());
  // The next frame of the stored type makes its object and draws.
  EXPECT_NE(vesparo->DrawEffect(12, 100, &params, renderer), E_OUTOFMEMORY);
  object->InnerRelease();
  renderer->Release();
}

}  // namespace
