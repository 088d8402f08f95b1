// PrepareTitle: the surface sizes, the aspect code and region record the layer receives, the order of
// the calls, the retry at scale 1.0, and no reference kept after the call.
#include <gtest/gtest.h>

#include "tests/doubles/recording_layer.h"
#include "tests/doubles/scripted_gdi.h"
#include "tests/doubles/test_device.h"
#include "tests/doubles/test_manager.h"
#include "tests/support/title_spec.h"
#include "text/title_surface.h"

namespace {

using vesparo::test_doubles::Gdi;
using vesparo::test_doubles::RecordingLayer;
using vesparo::test_doubles::ResetScriptedGdi;
using vesparo::test_doubles::SolidGlyph;
using vesparo::test_doubles::TestDevice;
using vesparo::test_doubles::TestManager;
using vesparo::test_support::TitleSpec;

// These tests run PrepareTitle and its helpers AspectCodeFor and TitleRegionFor against doubles
// for GDI, the device, the manager and the layer. SetUp scripts a font and a 700 x 100 title,
// Prepare passes the fixture's members to the call, and the test then reads what the doubles
// recorded along with the returned scale and boxes. PrepareTitle tries scale 2.0 first and 1.0 if
// that attempt fails, so many expectations depend on which attempt got through. TearDown checks
// the reference, lock, context and font counts after each test.
class PrepareTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptedGdi();
    Gdi().tmHeight = 20;
    Gdi().tmAscent = 16;
    Gdi().glyphs['H'] = SolidGlyph(8, 6, 10, 1, 10, 16);
    device = new TestDevice();
    manager = new TestManager(device);
    layer = new RecordingLayer();
    spec.Header().width = 700;
    spec.Header().height = 100;
    spec.Header().marginX = 40;
    spec.Header().marginY = 20;
  }
  // The order matters: the layer and the device's kept surface are released first, so a surface
  // still counted was held by something else. The device's counters have to be read before its own
  // final Release.
  void TearDown() override {
    layer->Release();
    if (device->lastSurface != nullptr) device->lastSurface->Release();  // the device's own reference
    device->lastSurface = nullptr;
    EXPECT_EQ(device->counters.liveSurfaces, 0) << "a surface reference outlived the call";
    EXPECT_EQ(device->counters.lockedSurfaces, 0);
    EXPECT_EQ(device->counters.deviceRefs, 0) << "a device reference outlived the call";
    manager->Release();
    device->Release();
    EXPECT_EQ(Gdi().liveContexts, 0);
    EXPECT_EQ(Gdi().liveFonts, 0);
  }
  // The component is rebuilt on each call, so a test changes withManager or frameWidth beforehand
  // and finds the results in boxes and scale afterwards.
  HRESULT Prepare(const TitleTextSpec* title, ITitleLayer* target) {
    TitleSurfaceTarget component{withManager ? manager : nullptr, frameWidth, frameHeight, boxes, scale};
    return PrepareTitle(component, title, target);
  }
  HRESULT Prepare() { return Prepare(spec.Get(), layer); }

  TestDevice* device = nullptr;
  TestManager* manager = nullptr;
  RecordingLayer* layer = nullptr;
  TitleSpec spec{{u"HH", u"H"}};
  bool withManager = true;
  INT32 frameWidth = 640;
  INT32 frameHeight = 360;
  GlyphBoxList boxes;
  // Starts at a value neither attempt uses, so reading 1.0 or 2.0 later proves that the call wrote
  // it.
  float scale = 0.0f;
};

TEST_F(PrepareTitleTest, TheLayerGetsTheSurfaceTheAspectCodeAndTheRegionInOrder) {
  ASSERT_EQ(Prepare(), S_OK);
  ASSERT_EQ(layer->Names(), (std::vector<std::string>{"SetTitleSurface", "SetAspectRatio", "SetTitleRegion"}));
  const auto& surfaceCall = layer->calls[0];
  EXPECT_EQ(surfaceCall.surface, static_cast<IDirect3DSurface9*>(device->lastSurface));
  EXPECT_EQ(surfaceCall.width, 1400);
  EXPECT_EQ(surfaceCall.height, 200);
  EXPECT_EQ(surfaceCall.scale, 2.0f);
  EXPECT_EQ(surfaceCall.value, 0x00FFFFFFu);
  // The code comes from the 640 x 360 frame, not from the 1400 x 200 surface: 640 x 9 = 360 x 16.
  EXPECT_EQ(layer->calls[1].aspect[0], 16);
  EXPECT_EQ(layer->calls[1].aspect[1], 9);
  // The first two entries are margin over title size in whole numbers: 40 / 700 and 20 / 100 both
  // give 0.
  EXPECT_EQ(std::vector<INT32>(layer->calls[2].region, layer->calls[2].region + 4),
            (std::vector<INT32>{0, 0, 100, 100}));
  ASSERT_EQ(device->surfaceRequests.size(), 1u);
  EXPECT_EQ(device->surfaceRequests[0].format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(device->surfaceRequests[0].pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(manager->getDeviceCalls, 1);
  EXPECT_EQ(scale, 2.0f);
  // One box per character over both lines: two for "HH" and one for "H".
  EXPECT_EQ(boxes.size(), 3u);
  // The text is in the surface the layer holds: H's core at (40 + 1, 20 + 6).
  EXPECT_EQ(device->lastSurface->Pixel(41, 26), 0xFF000000u);
  layer->ReleaseSurfaces();
}

TEST_F(PrepareTitleTest, SurfaceSizeIsTheTitleSizeTimesTheScaleTruncated) {
  struct Row {
    INT32 width, height;
    UINT surfaceWidth, surfaceHeight;
  };
  for (const Row row : {Row{700, 100, 1400, 200}, Row{301, 51, 602, 102}, Row{1, 1, 2, 2}}) {
    spec.Header().width = row.width;
    spec.Header().height = row.height;
    // The log is emptied for each row so that entry 0 is this row's request and a size of 1 means
    // no second attempt was made.
    device->surfaceRequests.clear();
    ASSERT_EQ(Prepare(), S_OK);
    ASSERT_EQ(device->surfaceRequests.size(), 1u);
    EXPECT_EQ(device->surfaceRequests[0].width, row.surfaceWidth);
    EXPECT_EQ(device->surfaceRequests[0].height, row.surfaceHeight);
  }
  layer->ReleaseSurfaces();
}

// Only exact 16:9 and 4:3 frames among these rows get their own code. 720 x 480 is 3:2 and falls
// to 1, 1, as does a negative width.
TEST_F(PrepareTitleTest, AspectCodeFollowsTheFrameShape) {
  struct Row {
    INT32 width, height, x, y;
  };
  for (const Row row :
       {Row{640, 360, 16, 9}, Row{1920, 1080, 16, 9}, Row{640, 480, 4, 3}, Row{720, 480, 1, 1}, Row{-640, 480, 1, 1}}) {
    const AspectCode code = AspectCodeFor(row.width, row.height);
    EXPECT_EQ(code.x, row.x) << row.width << "x" << row.height;
    EXPECT_EQ(code.y, row.y) << row.width << "x" << row.height;
  }
}

// Whole-number division truncates towards zero: 1280 / 640 = 2, -1300 / 640 = -2 and 7 / -3 = -2.
// A zero size yields 0 instead of dividing. INT32_MIN / -1 does not fit in an INT32 and must come
// back as INT32_MIN, so a plain 32-bit division is not enough for that row.
TEST_F(PrepareTitleTest, RegionRecordDividesTheRawMarginsByTheTitleSize) {
  struct Row {
    INT32 marginX, width, marginY, height, first, second;
  };
  const Row rows[] = {{40, 640, 0, 100, 0, 0},
                      {1280, 640, 250, 100, 2, 2},
                      {5, 0, 5, 0, 0, 0},
                      {-1300, 640, 7, -3, -2, -2},
                      {INT32_MIN, -1, 0, 1, INT32_MIN, 0}};
  for (const Row& row : rows) {
    spec.Header().marginX = row.marginX;
    spec.Header().width = row.width;
    spec.Header().marginY = row.marginY;
    spec.Header().height = row.height;
    // Filled with 9, which no row expects, so an entry left unwritten is noticed.
    INT32 region[4] = {9, 9, 9, 9};
    TitleRegionFor(*spec.Get(), region);
    EXPECT_EQ(region[0], row.first) << row.marginX << "/" << row.width;
    EXPECT_EQ(region[1], row.second) << row.marginY << "/" << row.height;
    EXPECT_EQ(region[2], 100);
    EXPECT_EQ(region[3], 100);
  }
}

TEST_F(PrepareTitleTest, RefusedDoubleSurfaceFallsBackToScaleOneWithOneSetOfLayerCalls) {
  // Refuses the 1400-wide surface of the first attempt and lets the 700-wide one of the retry
  // through.
  device->faults.refuseSurface = [](UINT width, UINT) { return width >= 1000; };
  ASSERT_EQ(Prepare(), S_OK);
  // A refused surface ends the attempt before the layer hears of it, so only the retry's three
  // calls appear.
  ASSERT_EQ(layer->Names(), (std::vector<std::string>{"SetTitleSurface", "SetAspectRatio", "SetTitleRegion"}));
  EXPECT_EQ(layer->calls[0].width, 700);
  EXPECT_EQ(layer->calls[0].height, 100);
  EXPECT_EQ(layer->calls[0].scale, 1.0f);
  EXPECT_EQ(scale, 1.0f);
  // Each attempt asks the manager for the device afresh.
  EXPECT_EQ(manager->getDeviceCalls, 2);
  // Boxes in scale-1.0 pixels: the margins are halved.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].left, 20);
  EXPECT_EQ(boxes[0].top, 10);
  layer->ReleaseSurfaces();
}

// Whether a font can be selected is GDI's answer alone: a height far above what the Linux stand-in
// accepts reaches GDI unchanged, and the title is drawn at scale 2.0 with one surface.
TEST_F(PrepareTitleTest, FontHeightsOfAnySizeAreLeftToGdi) {
  bool first = true;
  // The values lie far outside 16 bits on both sides, and INT32_MIN has no positive counterpart,
  // so code that negates or narrows the height would show up here.
  for (const LONG height : {LONG{40000}, LONG{-40000}, LONG{INT32_MAX}, LONG{INT32_MIN}}) {
    if (!first) {
      // Running TearDown by hand also applies its leak checks to this row. SetUp must follow,
      // because the framework calls TearDown once more after the last row.
      TearDown();  // a fresh device, manager, layer and font script for the row
      SetUp();
    }
    first = false;
    spec.Header().font.lfHeight = height;
    spec.Header().font.lfWidth = 20000;
    ASSERT_EQ(Prepare(), S_OK) << height;
    EXPECT_EQ(scale, 2.0f) << height;
    // A single request shows that the scale 2.0 attempt succeeded and no retry took place.
    EXPECT_EQ(device->surfaceRequests.size(), 1u) << height;
    ASSERT_EQ(Gdi().createdFonts.size(), 1u) << height;
    EXPECT_EQ(Gdi().createdFonts[0].lfHeight, height) << "at scale 2.0 the height is the record's";
    EXPECT_EQ(Gdi().createdFonts[0].lfWidth, 20000);
  }
}

// Font selection is refused after the surface exists, so unlike a refused surface this failure
// comes with a full set of layer calls. Both attempts go that way, which makes six calls and a
// final E_FAIL.
TEST_F(PrepareTitleTest, AFailedRasterisationStillGivesTheLayerItsRegionAndRetries) {
  Gdi().refuseSelection = true;
  EXPECT_EQ(Prepare(), E_FAIL);
  EXPECT_EQ(layer->Names(), (std::vector<std::string>{"SetTitleSurface", "SetAspectRatio", "SetTitleRegion",
                                                      "SetTitleSurface", "SetAspectRatio", "SetTitleRegion"}));
  EXPECT_EQ(layer->calls[3].scale, 1.0f);
  // When both attempts fail the scale reads 2.0, even though the last one ran at 1.0. Callers see
  // 1.0 only after a successful retry.
  EXPECT_EQ(scale, 2.0f);
  layer->ReleaseSurfaces();
}

TEST_F(PrepareTitleTest, NullArgumentsFailBothAttemptsWithoutTouchingAnything) {
  // Forces a first success at scale 1.0, so that the later change to 2.0 is visible and there are
  // boxes that a failing call could disturb.
  device->faults.refuseSurface = [](UINT width, UINT) { return width >= 1000; };
  ASSERT_EQ(Prepare(), S_OK);
  ASSERT_EQ(scale, 1.0f);
  const GlyphBoxList before = boxes;
  layer->calls.clear();
  device->surfaceRequests.clear();
  EXPECT_EQ(Prepare(nullptr, layer), E_FAIL);
  EXPECT_EQ(scale, 2.0f);
  EXPECT_EQ(Prepare(spec.Get(), nullptr), E_FAIL);
  EXPECT_TRUE(layer->calls.empty());
  EXPECT_TRUE(device->surfaceRequests.empty());
  EXPECT_EQ(boxes.size(), before.size());
  layer->ReleaseSurfaces();
}

// Each row takes away one precondition and leaves the others in place. All three must stop both
// attempts before the layer is called, and the scale still ends at 2.0.
TEST_F(PrepareTitleTest, NoManagerNoDeviceOrNoFrameWidthFailWithoutLayerCalls) {
  struct Row {
    const char* name;
    bool manager, device;
    INT32 frameWidth;
  };
  for (const Row row : {Row{"no manager", false, true, 640}, Row{"no device", true, false, 640},
                        Row{"zero frame width", true, true, 0}}) {
    withManager = row.manager;
    manager->SetDevice(row.device ? device : nullptr);
    frameWidth = row.frameWidth;
    EXPECT_EQ(Prepare(), E_FAIL) << row.name;
    EXPECT_TRUE(layer->calls.empty()) << row.name;
    EXPECT_EQ(scale, 2.0f) << row.name;
  }
  manager->SetDevice(device);
}

// The size is checked after scaling, separately for each attempt. INT32_MAX x 2 = 4294967294 is
// too large, so the first attempt makes no request and the retry makes the single one counted.
// Zero and negative sizes stay non-positive at either scale, hence no requests at all.
TEST_F(PrepareTitleTest, SurfaceSizesThatAreNotPositiveInt32sAreRefusedBeforeTheDevice) {
  struct Row {
    INT32 width, height;
    std::size_t requests;  // surfaces the device is asked for
  };
  // INT32_MAX x 2 overflows, INT32_MAX x 1 does not (the device refuses it).
  for (const Row row :
       {Row{INT32_MAX, 10, 1}, Row{10, INT32_MAX, 1}, Row{0, 10, 0}, Row{10, -5, 0}, Row{INT32_MIN, INT32_MIN, 0}}) {
    spec.Header().width = row.width;
    spec.Header().height = row.height;
    device->surfaceRequests.clear();
    EXPECT_EQ(Prepare(), E_FAIL) << row.width << "x" << row.height;
    EXPECT_EQ(device->surfaceRequests.size(), row.requests) << row.width << "x" << row.height;
    EXPECT_TRUE(layer->calls.empty());
  }
}

}  // namespace
