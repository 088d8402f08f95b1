/*
 * Builds the setting in which the component finds a test manager and a test device in place of
 * real ones. The constructor makes the doubles, installs a creation function in the manager DLL,
 * and then loads the component; a failed step leaves m_create null, so Create returns an empty
 * pointer. The creation function has no context of its own, so it reaches the manager through
 * g_manager.
 */
#include "tests/support/component_with_doubles.h"

namespace vesparo::test_support {

namespace {

using InstallFn = void(WINAPI*)(HRESULT(WINAPI*)(REFCLSID, REFIID, void**), void(WINAPI*)(void*), void*);

vesparo::test_doubles::TestManager* g_manager = nullptr;

HRESULT WINAPI CreateForwardedManager(REFCLSID clsid, REFIID iid, void** out) {
  *out = nullptr;
  if (!SameGuid(clsid, CLSID_EffectManager) || !SameGuid(iid, IID_IEffectManager) || g_manager == nullptr)
    return CLASS_E_CLASSNOTAVAILABLE;
  // The caller receives a reference of its own, apart from the one the destructor releases.
  g_manager->AddRef();
  *out = static_cast<IEffectManager*>(g_manager);
  return S_OK;
}

}  // namespace

ComponentWithDoubles::ComponentWithDoubles(IDirect3DDevice9* managerDevice) {
  device = new vesparo::test_doubles::TestDevice();
  manager = new vesparo::test_doubles::TestManager(managerDevice != nullptr ? managerDevice : device);
  g_manager = manager;
  const auto path = PlaceComponent(m_folder.Path(), "TestManager.DLL");
  m_managerLibrary = std::make_unique<LoadedLibrary>(m_folder.Path() / "NorvaneManager.DLL");
  if (!m_managerLibrary->Loaded()) return;
  auto install = m_managerLibrary->Proc<InstallFn>("TestManagerInstall");
  if (install == nullptr) return;
  install(CreateForwardedManager, nullptr, nullptr);
  m_component = std::make_unique<LoadedLibrary>(path);
  if (m_component->Loaded()) m_create = m_component->Proc<DllCreateInstanceFn>("DllCreateInstance");
}

ComponentWithDoubles::~ComponentWithDoubles() {
  // The libraries go before the doubles are released, the component first.
  m_component.reset();
  m_managerLibrary.reset();
  g_manager = nullptr;
  manager->Release();
  device->Release();
}

ComPtr<IVesparo> ComponentWithDoubles::Create() {
  ComPtr<IVesparo> vesparo;
  if (m_create == nullptr) return vesparo;
  if (FAILED(m_create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put())))) vesparo.Reset();
  return vesparo;
}

}  // namespace vesparo::test_support
