// The reference host's manager object: it owns one software device and hands it out.
#pragma once

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"
#include "refhost/software_device.h"

namespace vesparo::refhost {

class EffectManager final : public RefCounted<IEffectManager> {
 public:
  // A new manager with one reference, or null when its device cannot be made.
  static EffectManager* Create();

  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;

  SoftwareDevice* Device() const { return m_device.Get(); }

 protected:
  const IID& InterfaceId() const override { return IID_IEffectManager; }

 private:
  explicit EffectManager(SoftwareDevice* device) : m_device(ComPtr<SoftwareDevice>::Adopt(device)) {}
  ~EffectManager() override = default;

  ComPtr<SoftwareDevice> m_device;
  LiveObjectToken m_token;
};

}  // namespace vesparo::refhost
