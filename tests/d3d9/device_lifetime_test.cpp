// The fault sweep's effect types and PrepareTitle through a real Direct3D 9 device: every frame
// draws, every object the component and the host make on the device is returned, so the device's
// reference count comes back to what it was with the component alone, and the last Release
// answers 0.
#include <gtest/gtest.h>

#include <string>

#include "host/effect_codes.h"
#include "tests/d3d9/device_host.h"
#include "tests/support/title_spec.h"

namespace {

using vesparo::d3d9_test::ReferenceCount;

// The fault sweep's request: a plate with its shadow, a target rectangle, a squeeze for the fades.
EffectParams SweepParams(int effectType) {
  EffectParams params{};
  params.effectType = effectType;
  params.startRect = {100, 50, 420, 140};
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
  params.plateColor = 0x00804020;
  params.plateAlpha = 200;
  params.properties[0] = {property_key::kTargetBottom, 80};
  params.properties[1] = {property_key::kTargetLeft, 10};
  params.properties[2] = {property_key::kTargetTop, 20};
  params.properties[3] = {property_key::kTargetRight, 90};
  params.properties[4] = {property_key::kWipeMode, wipe_mode::kSqueezeIn};
  return params;
}

vesparo::test_support::TitleSpec SweepTitle() {
  vesparo::test_support::TitleSpec spec({u"Vesparo on Direct3D 9", u"second line"});
  spec.Header().outline = 1;
  spec.Header().shadow = 1;
  return spec;
}

TEST(D3d9DeviceLifetime, EveryEffectTypeAndPrepareTitleReturnEveryDeviceObject) {
  vesparo::d3d9_test::DeviceHost host(640, 360);
  std::string error;
  ASSERT_TRUE(host.Start(&error)) << error;
  const ULONG withComponent = ReferenceCount(host.Device());

  const vesparo::test_support::TitleSpec spec = SweepTitle();
  ASSERT_EQ(host.Vesparo()->PrepareTitle(spec.Get(), host.Layer()), S_OK);
  EXPECT_EQ(host.Layer()->Scale(), 2.0f);
  for (int type = effect_type::kNone; type <= effect_type::kSlideOutRight + 1; ++type) {
    const EffectParams params = SweepParams(type);
    for (int time : {10, 50, 90}) {
      const std::vector<std::uint8_t>* frame = host.DrawFrame(time, 100, params, &error);
      EXPECT_NE(frame, nullptr) << "type " << type << " at " << time << ": " << error;
    }
  }
  // Prepared again: the first surface and its texture go when the layer takes the second.
  ASSERT_EQ(host.Vesparo()->PrepareTitle(spec.Get(), host.Layer()), S_OK);
  EXPECT_NE(host.DrawFrame(50, 100, SweepParams(effect_type::kInvidualText), &error), nullptr) << error;
  EXPECT_GT(ReferenceCount(host.Device()), withComponent) << "the layer holds the surface and its texture";
  host.Layer()->ReleaseSurface();
  EXPECT_EQ(ReferenceCount(host.Device()), withComponent);
  EXPECT_EQ(host.Stop(), 0u) << "a reference to the device outlived the component and the host";
}

// A title wider than any texture: the runtime makes the 24000-pixel surface (surfaces are not
// bound by the texture limits), the layer gives no texture, textured quads show nothing, and the
// frame still draws; nothing of it stays on the device.
TEST(D3d9DeviceLifetime, TitleWiderThanAnyTextureLeavesNothingBehind) {
  vesparo::d3d9_test::DeviceHost host(640, 360);
  std::string error;
  ASSERT_TRUE(host.Start(&error)) << error;
  const ULONG withComponent = ReferenceCount(host.Device());
  vesparo::test_support::TitleSpec spec = SweepTitle();
  spec.Header().width = 12000;
  spec.Header().height = 60;
  ASSERT_EQ(host.Vesparo()->PrepareTitle(spec.Get(), host.Layer()), S_OK);
  EXPECT_EQ(host.Layer()->SurfaceWidth(), 24000);
  EXPECT_EQ(host.Layer()->Texture(), nullptr);
  EXPECT_NE(host.DrawFrame(50, 100, SweepParams(effect_type::kFadeInFadeOut), &error), nullptr) << error;
  host.Layer()->ReleaseSurface();
  EXPECT_EQ(ReferenceCount(host.Device()), withComponent);
  EXPECT_EQ(host.Stop(), 0u);
}

// The component made and released on the real device, with no title and no frame.
TEST(D3d9DeviceLifetime, ComponentAloneReturnsTheDevice) {
  vesparo::d3d9_test::DeviceHost host(320, 180);
  std::string error;
  ASSERT_TRUE(host.Start(&error)) << error;
  EXPECT_GE(host.ManagerLiveObjects(), 2) << "the host's manager and the component's";
  EXPECT_EQ(host.Stop(), 0u);
}

}  // namespace
