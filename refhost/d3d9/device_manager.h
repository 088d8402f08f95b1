// The Direct3D 9 reference host's manager object. Every manager of the module hands out one
// device: the first manager makes it (on the hidden window, with a back buffer of the size set by
// NorvaneSetFrameSize, 640 × 360 until then), later ones share it while any manager lives, and
// with the last manager goes the module's hold on it, so the device ends with its last reference.
#pragma once

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"
#include "refhost/live_objects.h"

namespace vesparo::refhost::d3d9 {

class DeviceManager final : public RefCounted<IEffectManager> {
 public:
  // A new manager with one reference; null and the runtime's failure in *result when no device
  // can be made.
  static DeviceManager* Create(HRESULT* result);

  // The back buffer size of the next device made (one already made keeps its own).
  static void SetFrameSize(UINT width, UINT height);

  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;

 protected:
  const IID& InterfaceId() const override { return IID_IEffectManager; }

 private:
  explicit DeviceManager(ComPtr<IDirect3DDevice9> device);
  ~DeviceManager() override;

  ComPtr<IDirect3DDevice9> m_device;
  LiveObjectToken m_token;
};

}  // namespace vesparo::refhost::d3d9
