/*
 * Builds a manager around one software device and gives each caller of GetDevice a reference of
 * its own.
 */
#include "refhost/effect_manager.h"

#include <new>

namespace vesparo::refhost {

EffectManager* EffectManager::Create() {
  SoftwareDevice* device = SoftwareDevice::Create();
  if (device == nullptr) return nullptr;
  auto* manager = new (std::nothrow) EffectManager(device);
  // No manager took over the device's reference.
  if (manager == nullptr) device->Release();
  return manager;
}

HRESULT EffectManager::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return E_POINTER;
  m_device->AddRef();
  *device = m_device.Get();
  return S_OK;
}

}  // namespace vesparo::refhost
