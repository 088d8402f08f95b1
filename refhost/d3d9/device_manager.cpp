#include "refhost/d3d9/device_manager.h"

#include <mutex>
#include <new>

#include "refhost/d3d9/direct3d_runtime.h"

namespace vesparo::refhost::d3d9 {

namespace {

// The device the live managers share, with the number of managers holding it; the managers hold
// its references, the slot none of its own.
struct SharedDevice {
  std::mutex lock;
  IDirect3DDevice9* device = nullptr;
  int holders = 0;
  UINT width = 640;
  UINT height = 360;
};

SharedDevice& Shared() {
  static SharedDevice shared;
  return shared;
}

}  // namespace

void DeviceManager::SetFrameSize(UINT width, UINT height) {
  SharedDevice& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  shared.width = width;
  shared.height = height;
}

DeviceManager* DeviceManager::Create(HRESULT* result) {
  SharedDevice& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  ComPtr<IDirect3DDevice9> device;
  if (shared.device != nullptr) {
    device = ComPtr<IDirect3DDevice9>::Share(shared.device);
  } else {
    IUnknown* made = nullptr;
    *result = CreateWindowDevice(shared.width, shared.height, &made);
    if (FAILED(*result)) return nullptr;
    // The runtime's device, seen through the component's declarations of the same interface.
    device = ComPtr<IDirect3DDevice9>::Adopt(static_cast<IDirect3DDevice9*>(made));
  }
  IDirect3DDevice9* const raw = device.Get();
  auto* manager = new (std::nothrow) DeviceManager(std::move(device));
  if (manager == nullptr) {
    *result = E_OUTOFMEMORY;
    return nullptr;
  }
  shared.device = raw;
  ++shared.holders;
  *result = S_OK;
  return manager;
}

DeviceManager::DeviceManager(ComPtr<IDirect3DDevice9> device) : m_device(std::move(device)) {}

DeviceManager::~DeviceManager() {
  SharedDevice& shared = Shared();
  std::lock_guard<std::mutex> hold(shared.lock);
  if (--shared.holders == 0) shared.device = nullptr;
}

HRESULT DeviceManager::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return E_POINTER;
  m_device->AddRef();
  *device = m_device.Get();
  return S_OK;
}

}  // namespace vesparo::refhost::d3d9
