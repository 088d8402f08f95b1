// The component as a host sees it: loaded by full path from a folder, with a manager beside it that
// forwards to test doubles, or with no manager, or with the reference manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "tests/doubles/test_device.h"
#include "tests/doubles/test_manager.h"
#include "tests/support/module_folder.h"

namespace {

using vesparo::test_doubles::TestDevice;
using vesparo::test_doubles::TestManager;
using vesparo::test_support::LoadedLibrary;
using vesparo::test_support::PlaceComponent;
using vesparo::test_support::TempFolder;

using InstallFn = void(WINAPI*)(HRESULT(WINAPI*)(REFCLSID, REFIID, void**), void(WINAPI*)(void*), void*);

// Differs from every other result these tests expect, so meeting it at the host's side shows the
// manager's code came through unchanged.
constexpr HRESULT kManagerOwnFailure = static_cast<HRESULT>(0x80041234u);

// What the forwarding manager DLL hands out while a test runs.
struct ManagerBehaviour {
  HRESULT createResult = S_OK;
  TestManager* manager = nullptr;
  std::vector<std::string>* log = nullptr;
  int creations = 0;
};
// CreateTestManager is called with no context argument, so it reaches the running test's settings
// through this pointer. It is valid only between SetUp and TearDown.
ManagerBehaviour* g_behaviour = nullptr;

HRESULT WINAPI CreateTestManager(REFCLSID clsid, REFIID iid, void** out) {
  // Counted before any check, so creations == 0 means that the component never asked the manager
  // DLL for anything, not that it asked and was refused.
  ++g_behaviour->creations;
  *out = nullptr;
  if (!SameGuid(clsid, CLSID_EffectManager) || !SameGuid(iid, IID_IEffectManager)) return CLASS_E_CLASSNOTAVAILABLE;
  if (FAILED(g_behaviour->createResult)) return g_behaviour->createResult;
  // The caller gets a reference of its own; the one the fixture holds from SetUp stays, which is
  // why a count of 1 later means the component has let go.
  g_behaviour->manager->AddRef();
  *out = static_cast<IEffectManager*>(g_behaviour->manager);
  return S_OK;
}

// The context is the fixture's log, which must still exist when the manager DLL is unloaded.
void WINAPI NoteUnload(void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back("manager DLL freed");
}

class ComponentEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    device = new TestDevice();
    device->log = &log;
    manager = new TestManager(device, &log);
    behaviour.manager = manager;
    behaviour.log = &log;
    g_behaviour = &behaviour;
  }
  // The libraries go before the doubles: unloading the manager DLL can still call NoteUnload, and
  // g_behaviour is cleared only when no library is left to use it. Pointers to the component held
  // in a test body are released before this runs, while its code is still loaded.
  void TearDown() override {
    component.reset();
    managerLibrary.reset();
    manager->Release();
    device->Release();
    g_behaviour = nullptr;
  }

  // Places the component with the forwarding manager, and loads both as the test's own.
  void LoadWithForwardingManager() {
    const auto path = PlaceComponent(folder.Path(), "TestManager.DLL");
    // Loaded here first so that the callbacks can be installed before any creation. When the
    // component later loads the same file, the system's loader gives it this same module,
    // callbacks included.
    managerLibrary = std::make_unique<LoadedLibrary>(folder.Path() / "NorvaneManager.DLL");
    ASSERT_TRUE(managerLibrary->Loaded());
    auto install = managerLibrary->Proc<InstallFn>("TestManagerInstall");
    ASSERT_NE(install, nullptr);
    install(CreateTestManager, NoteUnload, &log);
    LoadComponent(path);
  }
  void LoadComponent(const std::filesystem::path& path) {
    component = std::make_unique<LoadedLibrary>(path);
    ASSERT_TRUE(component->Loaded());
    create = component->Proc<DllCreateInstanceFn>("DllCreateInstance");
    ASSERT_NE(create, nullptr);
  }
  ComPtr<IVesparo> CreateVesparo() {
    ComPtr<IVesparo> vesparo;
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; a caller
    // about to use the pointer has to check it.
    EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put())), S_OK);
    return vesparo;
  }

  // Declared first and so destroyed last, after the libraries loaded from it; Windows does not
  // delete the file of a loaded DLL.
  TempFolder folder;
  std::vector<std::string> log;
  ManagerBehaviour behaviour;
  TestDevice* device = nullptr;
  TestManager* manager = nullptr;
  std::unique_ptr<LoadedLibrary> managerLibrary;
  std::unique_ptr<LoadedLibrary> component;
  DllCreateInstanceFn create = nullptr;
};

TEST_F(ComponentEntry, NullOutIsCheckedBeforeTheClass) {
  LoadWithForwardingManager();
  const CLSID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Both arguments are wrong here, so E_POINTER instead of CLASS_E_CLASSNOTAVAILABLE shows which
  // check runs first.
  EXPECT_EQ(create(unknown, IID_IVesparo, nullptr), E_POINTER);
  EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, nullptr), E_POINTER);
  EXPECT_EQ(behaviour.creations, 0);
}

TEST_F(ComponentEntry, ClassDifferingInAnyByteIsNotAvailableAndLeavesOutAlone) {
  LoadWithForwardingManager();
  for (std::size_t byte = 0; byte < sizeof(CLSID); ++byte) {
    CLSID other = CLSID_Vesparo;
    // Flips the lowest bit of one byte at a time, so a comparison that skipped any of the 16 bytes
    // would accept one of these ids.
    reinterpret_cast<unsigned char*>(&other)[byte] ^= 0x01;
    // Any non-null address serves as a marker: finding it unchanged shows that nothing was written
    // to out.
    void* out = &folder;
    EXPECT_EQ(create(other, IID_IVesparo, &out), CLASS_E_CLASSNOTAVAILABLE) << "byte " << byte;
    EXPECT_EQ(out, &folder);
  }
  EXPECT_EQ(behaviour.creations, 0);
}

TEST_F(ComponentEntry, ReturnedPointerHoldsTheOnlyReference) {
  LoadWithForwardingManager();
  IVesparo* vesparo = nullptr;
  ASSERT_EQ(create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(&vesparo)), S_OK);
  // AddRef answering 2 means that creation handed over exactly one reference, with none left
  // behind from the building of the object.
  EXPECT_EQ(vesparo->AddRef(), 2u);
  EXPECT_EQ(vesparo->Release(), 1u);
  EXPECT_EQ(device->counters.deviceRefs, 1);  // the device cell's
  EXPECT_EQ(vesparo->Release(), 0u);
  EXPECT_EQ(device->counters.deviceRefs, 0);
  EXPECT_EQ(manager->RefCount(), 1u);  // the test's own
}

TEST_F(ComponentEntry, UnknownIdentityIsTheSameThroughBothInterfaces) {
  LoadWithForwardingManager();
  ComPtr<IUnknown> inner;
  ASSERT_EQ(create(CLSID_Vesparo, IID_IUnknown, reinterpret_cast<void**>(inner.Put())), S_OK);
  ComPtr<IVesparo> vesparo;
  ASSERT_EQ(inner->QueryInterface(IID_IVesparo, reinterpret_cast<void**>(vesparo.Put())), S_OK);
  ComPtr<IUnknown> again;
  ASSERT_EQ(vesparo->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(again.Put())), S_OK);
  // COM identity: asking for IUnknown must give the same pointer whichever interface is asked,
  // since hosts compare these pointers to tell objects apart.
  EXPECT_EQ(again.Get(), inner.Get());
  ComPtr<IVesparo> second;
  ASSERT_EQ(vesparo->QueryInterface(IID_IVesparo, reinterpret_cast<void**>(second.Put())), S_OK);
  EXPECT_EQ(second.Get(), vesparo.Get());
  void* none = &folder;
  EXPECT_EQ(vesparo->QueryInterface(IID_IEffectManager, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(vesparo->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ComponentEntry, OtherInterfaceFailsAndDestroysTheObject) {
  LoadWithForwardingManager();
  void* out = &folder;
  EXPECT_EQ(create(CLSID_Vesparo, IID_IEffectManager, &out), E_NOINTERFACE);
  // Unlike an unknown class, which leaves out alone, a refused interface clears it: the manager
  // had already been created by then, as the count of 1 below shows, and the reference counts show
  // that everything was given back.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(behaviour.creations, 1);
  EXPECT_EQ(device->counters.deviceRefs, 0);
  EXPECT_EQ(manager->RefCount(), 1u);
}

TEST_F(ComponentEntry, ManagerCreationFailureFailsTheComponentWithTheSameCode) {
  behaviour.createResult = kManagerOwnFailure;
  LoadWithForwardingManager();
  void* out = &folder;
  EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, &out), kManagerOwnFailure);
  // The manager's failure ends the creation with out untouched, in contrast to the refused
  // interface in the test above.
  EXPECT_EQ(out, &folder);
  EXPECT_EQ(manager->RefCount(), 1u);
}

TEST_F(ComponentEntry, ManagerWithoutDeviceStillCreatesTheComponent) {
  manager->SetDevice(nullptr);
  LoadWithForwardingManager();
  ComPtr<IVesparo> vesparo = CreateVesparo();
  ASSERT_TRUE(vesparo);
  // The component asked for the device once, got none and carried on.
  EXPECT_EQ(manager->getDeviceCalls, 1);
  EXPECT_EQ(vesparo->Invalidate(), S_OK);
  vesparo.Reset();
  EXPECT_EQ(manager->RefCount(), 1u);
}

// The order matters because a real manager's Release runs code inside its DLL: freeing the DLL any
// earlier would unmap that code while it is still needed.
TEST_F(ComponentEntry, DestructionReleasesDeviceThenManagerThenFreesTheDll) {
  LoadWithForwardingManager();
  ComPtr<IVesparo> vesparo = CreateVesparo();
  ASSERT_TRUE(vesparo);
  // The component's load of the manager DLL is now the only one.
  managerLibrary->Free();
  // Drops what creation logged, so that the comparison covers destruction alone.
  log.clear();
  vesparo.Reset();
  const std::vector<std::string> expected = {"device release", "manager release", "manager DLL freed"};
  EXPECT_EQ(log, expected);
}

TEST_F(ComponentEntry, GetDeviceReferenceIsReleasedAndTheCellKeepsOne) {
  LoadWithForwardingManager();
  ComPtr<IVesparo> vesparo = CreateVesparo();
  // A GetDevice reference kept by mistake would make this 2. The manager's 2 below is the test's
  // own reference plus the component's.
  EXPECT_EQ(device->counters.deviceRefs, 1);
  EXPECT_EQ(manager->RefCount(), 2u);
}

TEST_F(ComponentEntry, SetFrameSizeRefusesZeroSides) {
  LoadWithForwardingManager();
  ComPtr<IVesparo> vesparo = CreateVesparo();
  struct Case {
    INT32 width, height;
    HRESULT expected;
  };
  // Only a zero side is refused; a negative one, as in -640 x 360, is accepted. All cases run on
  // one object, so a refusal must not spoil the calls after it.
  for (const Case& c :
       {Case{0, 480, E_FAIL}, Case{640, 0, E_FAIL}, Case{0, 0, E_FAIL}, Case{1920, 1080, S_OK}, Case{-640, 360, S_OK}})
    EXPECT_EQ(vesparo->SetFrameSize(c.width, c.height), c.expected) << c.width << "x" << c.height;
  EXPECT_EQ(vesparo->Invalidate(), S_OK);
}

TEST_F(ComponentEntry, MissingManagerFailsWithHandleError) {
  LoadComponent(PlaceComponent(folder.Path(), ""));
  void* out = &folder;
  EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, &out), E_HANDLE);
  EXPECT_EQ(out, &folder);
}

TEST_F(ComponentEntry, ManagerWithoutEntryPointFailsWithHandleError) {
  LoadComponent(PlaceComponent(folder.Path(), "NoEntryManager.DLL"));
  void* out = nullptr;
  // The same code as for a missing manager, so a host cannot tell the two apart by the result.
  EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, &out), E_HANDLE);
}

// The component finds its own directory only by the file name "Vesparo.DLL": under another name it
// does not look for the manager, even with one beside it.
TEST_F(ComponentEntry, ComponentUnderAnotherFileNameFailsWithHandleError) {
  const auto placed = PlaceComponent(folder.Path(), "TestManager.DLL");
  const auto renamed = folder.Path() / "Titles.DLL";
  std::filesystem::rename(placed, renamed);
  // With the callbacks installed, a component that did reach this manager would raise creations,
  // so the 0 at the end shows it never did.
  managerLibrary = std::make_unique<LoadedLibrary>(folder.Path() / "NorvaneManager.DLL");
  ASSERT_TRUE(managerLibrary->Loaded());
  managerLibrary->Proc<InstallFn>("TestManagerInstall")(CreateTestManager, nullptr, nullptr);
  LoadComponent(renamed);
  void* out = &folder;
  // E_HANDLE written as its number, which pins the value a host sees.
  EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, &out), static_cast<HRESULT>(0x80070006u));
  EXPECT_EQ(out, &folder);
  EXPECT_EQ(behaviour.creations, 0);
}

// The component's path fits in MAX_PATH but the manager's beside it would not: nothing is written
// past the buffer and the creation fails as if the manager were missing.
TEST_F(ComponentEntry, ManagerPathTooLongForMaxPathFailsWithHandleError) {
  const std::size_t base = vesparo::test_support::WidePath(folder.Path()).size();
  // "\Vesparo.DLL" adds 12 characters, giving 256, or 257 with the terminator, within MAX_PATH's
  // 260; "\NorvaneManager.DLL" adds 19, giving 263, which is over even without one.
  const std::size_t wanted = 244;  // folder + "\Vesparo.DLL" fits, folder + "\NorvaneManager.DLL" does not
  ASSERT_LT(base + 2, wanted);
  // The 1 is for the separator: with a base of 60 the name gets 183 letters, and 60 + 1 + 183 =
  // 244.
  const auto deep = folder.Path() / std::string(wanted - base - 1, 'd');
  ASSERT_EQ(vesparo::test_support::WidePath(deep).size(), wanted);
  const auto path = PlaceComponent(deep, "TestManager.DLL");
  managerLibrary = std::make_unique<LoadedLibrary>(deep / "NorvaneManager.DLL");
  ASSERT_TRUE(managerLibrary->Loaded());
  managerLibrary->Proc<InstallFn>("TestManagerInstall")(CreateTestManager, nullptr, nullptr);
  LoadComponent(path);
  void* out = nullptr;
  EXPECT_EQ(create(CLSID_Vesparo, IID_IVesparo, &out), E_HANDLE);
  EXPECT_EQ(behaviour.creations, 0);
}

// The reference manager: every manager, device and resource it made is gone after the last Release.
TEST(ComponentWithReferenceManager, ReturnsEveryReference) {
  const auto bin = vesparo::test_support::BinDirectory();
  // The test's own load keeps the DLL mapped, so liveObjects can still be called after the
  // component has freed its load.
  LoadedLibrary managerDll(bin / "NorvaneManager.DLL");
  ASSERT_TRUE(managerDll.Loaded());
  auto liveObjects = managerDll.Proc<long(WINAPI*)()>("NorvaneLiveObjects");
  ASSERT_NE(liveObjects, nullptr);
  const long before = liveObjects();
  {
    // Declared before vesparo and so destroyed after it: the last Release runs while the
    // component's code is still loaded.
    LoadedLibrary component(bin / "Vesparo.DLL");
    ASSERT_TRUE(component.Loaded());
    auto create = component.Proc<DllCreateInstanceFn>("DllCreateInstance");
    ComPtr<IVesparo> vesparo;
    ASSERT_EQ(create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put())), S_OK);
    EXPECT_EQ(liveObjects(), before + 2);  // the manager and its device
    EXPECT_EQ(vesparo->SetFrameSize(1280, 720), S_OK);
  }
  EXPECT_EQ(liveObjects(), before);
}

}  // namespace
