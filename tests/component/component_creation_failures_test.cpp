// The component's creation where it can fail or be watched only from inside: the component linked
// into this program, so that its allocations can be made to fail and (on Linux) the kernel stand-in
// shows how it loaded the manager. The component's DLL, with a forwarding manager beside it, is
// loaded from a folder, so that the linked-in component finds its directory by that DLL's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/factory.h"
#include "component/vesparo_object.h"
#include "framework/device_cell.h"
#include "host/effect_codes.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/support/component_with_doubles.h"
#include "tests/support/failing_allocation.h"

namespace {

using vesparo::test_doubles::RecordingRenderer;
using vesparo::test_support::ComponentWithDoubles;

TEST(ComponentCreationFailures, ObjectThatCannotBeAllocatedGivesOutOfMemoryAndLeavesOutAlone) {
  void* out = &out;
  {
    vesparo::test_support::NothrowNewFails failing;
    EXPECT_EQ(CreateFromFactoryTable(CLSID_Vesparo, IID_IVesparo, &out), E_OUTOFMEMORY);
  }
  EXPECT_EQ(out, &out);
}

// Without a device cell the object is still made, and every effect, the default draw included,
// fails with its null-argument result and draws nothing. Only the fade (type 2) has begun its frame
// by then: it checks the cell where it draws the title.
TEST(ComponentCreationFailures, DeviceCellThatCannotBeAllocatedMakesEveryEffectFail) {
  ComponentWithDoubles doubles;
  ASSERT_TRUE(doubles.Loaded());
  HRESULT created = E_FAIL;
  CUnknown* object = nullptr;
  {
    vesparo::test_support::NothrowNewOfSizeFails failing(sizeof(DeviceCell));
    object = NewVesparo(nullptr, &created);
  }
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(created, S_OK);
  object->InnerAddRef();
  IVesparo* vesparo = static_cast<CVesparo*>(object);
  auto* renderer = new RecordingRenderer();
  EffectParams params{};
  params.startRect = {10, 10, 100, 50};
  params.plateStyle = PlateStyle(plate_envelope::kFadeInOut, plate_gradient::kOpaqueRight, plate_shadow::kBlack);
  params.plateAlpha = 255;
  for (INT32 type = effect_type::kNone; type <= effect_type::kSlideOutRight + 1; ++type) {
    params.effectType = type;
    EXPECT_EQ(vesparo->DrawEffect(50, 100, &params, renderer), E_FAIL) << type;
    const std::vector<std::string> expected = type == effect_type::kFadeInFadeOut
                                                  ? std::vector<std::string>{"BeginTitleFrame", "BeginTitleQuads"}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(renderer->Names(), expected) << type;
    renderer->Clear();
  }
  EXPECT_EQ(doubles.device->counters.buffersCreated, 0);
  object->InnerRelease();
  renderer->Release();
}

#ifndef _WIN32
// The manager DLL is loaded by its full path with LOAD_WITH_ALTERED_SEARCH_PATH, so that its own
// dependencies are found beside it. (On Windows the system's loader takes the call unseen.)
TEST(ComponentCreationFailures, ManagerIsLoadedBesideTheComponentWithAlteredSearchPath) {
  ComponentWithDoubles doubles;
  ASSERT_TRUE(doubles.Loaded());
  LoadLibraryExW(u"no such library", nullptr, 0);
  HRESULT created = E_FAIL;
  CUnknown* object = NewVesparo(nullptr, &created);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(created, S_OK);
  const vesparo::platform::LibraryLoad load = vesparo::platform::LastLibraryLoad();
  EXPECT_EQ(load.flags, LOAD_WITH_ALTERED_SEARCH_PATH);
  const std::u16string suffix = u"\\NorvaneManager.DLL";
  ASSERT_GT(load.path.size(), suffix.size());
  EXPECT_EQ(load.path.substr(load.path.size() - suffix.size()), suffix);
  object->InnerAddRef();
  object->InnerRelease();
}
#endif

}  // namespace
