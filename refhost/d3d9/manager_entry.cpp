// The Direct3D 9 manager DLL's exports: the manager object for the manager class, a count of its
// live objects, and the size of the device's back buffer for the host to set before the first
// manager is made.
#include "refhost/d3d9/device_manager.h"

extern "C" VESPARO_EXPORT HRESULT WINAPI DllCreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!SameGuid(clsid, CLSID_EffectManager)) return CLASS_E_CLASSNOTAVAILABLE;
  HRESULT result = E_FAIL;
  vesparo::refhost::d3d9::DeviceManager* manager = vesparo::refhost::d3d9::DeviceManager::Create(&result);
  if (manager == nullptr) return result;
  result = manager->QueryInterface(iid, out);
  manager->Release();
  return result;
}

extern "C" VESPARO_EXPORT long WINAPI NorvaneLiveObjects() { return vesparo::refhost::LiveObjects().load(); }

extern "C" VESPARO_EXPORT void WINAPI NorvaneSetFrameSize(UINT width, UINT height) {
  vesparo::refhost::d3d9::DeviceManager::SetFrameSize(width, height);
}
