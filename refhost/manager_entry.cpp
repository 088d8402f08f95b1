// The manager DLL's exports: the manager object for the manager class, and a count of its live objects.
#include "refhost/effect_manager.h"

extern "C" VESPARO_EXPORT HRESULT WINAPI DllCreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!SameGuid(clsid, CLSID_EffectManager)) return CLASS_E_CLASSNOTAVAILABLE;
  vesparo::refhost::EffectManager* manager = vesparo::refhost::EffectManager::Create();
  if (manager == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = manager->QueryInterface(iid, out);
  manager->Release();
  return result;
}

extern "C" VESPARO_EXPORT long WINAPI NorvaneLiveObjects() { return vesparo::refhost::LiveObjects().load(); }
