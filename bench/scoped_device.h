// The reference host's software device behind a thin wrapper that marks its calls as device
// work, so the allocation counter can tell the device's allocations from the component's.
#pragma once

#include "bench/allocation_counter.h"
#include "host/com_ptr.h"
#include "host/ref_counted.h"
#include "refhost/software_device.h"

namespace vesparo::bench {

class ScopedDevice final : public RefCounted<IDirect3DDevice9> {
 public:
  explicit ScopedDevice(IDirect3DDevice9* inner) : m_inner(ComPtr<IDirect3DDevice9>::Share(inner)) {}

  HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) override {
    DeviceScope scope;
    return m_inner->CreateVertexBuffer(length, usage, fvf, pool, buffer, sharedHandle);
  }
  HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override {
    DeviceScope scope;
    return m_inner->CreateOffscreenPlainSurface(width, height, format, pool, surface, sharedHandle);
  }

 private:
  ~ScopedDevice() override = default;
  ComPtr<IDirect3DDevice9> m_inner;
};

}  // namespace vesparo::bench
