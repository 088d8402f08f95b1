// A manager double: hands out a configured device (or none) and logs its own release.
#pragma once

#include <string>
#include <vector>

#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::test_doubles {

class TestManager final : public RefCounted<IEffectManager> {
 public:
  explicit TestManager(IDirect3DDevice9* device, std::vector<std::string>* log = nullptr)
      : m_device(device), m_log(log) {}

  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override {
    ++getDeviceCalls;
    if (m_device != nullptr) m_device->AddRef();
    *device = m_device;
    return m_device != nullptr ? S_OK : E_FAIL;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    if (m_log != nullptr) m_log->push_back("manager release");
    return RefCounted<IEffectManager>::Release();
  }
  void SetDevice(IDirect3DDevice9* device) { m_device = device; }

  int getDeviceCalls = 0;

 protected:
  const IID& InterfaceId() const override { return IID_IEffectManager; }

 private:
  ~TestManager() override = default;
  IDirect3DDevice9* m_device;  // the test owns it
  std::vector<std::string>* m_log;
};

}  // namespace vesparo::test_doubles
