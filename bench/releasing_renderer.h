// A renderer that draws nothing: it answers every call with S_OK, reports the title surface size it
// is given (0 x 0 unless set), and only releases the vertex buffer each quad hands over (inside a
// device scope, since freeing it is the device's work).
#pragma once

#include "bench/allocation_counter.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::bench {

class ReleasingRenderer final : public RefCounted<IEffectRenderer> {
 public:
  HRESULT STDMETHODCALLTYPE GetTitleSize(UINT* width, UINT* height) override {
    if (width != nullptr) *width = titleWidth;
    if (height != nullptr) *height = titleHeight;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTitleRegion(INT32*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE BeginTitleFrame() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetWorldTransform(const D3DXMATRIX*, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE BeginTitleQuads() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DrawQuadBuffer(QuadBuffer* quad) override {
    ++quads;
    if (quad != nullptr && quad->vertexBuffer != nullptr) {
      DeviceScope scope;
      quad->vertexBuffer->Release();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTitleTexCoords(float*, float*, float*, float*, float*, float*) override { return S_OK; }

  long quads = 0;
  UINT titleWidth = 0;
  UINT titleHeight = 0;

 private:
  ~ReleasingRenderer() override = default;
};

}  // namespace vesparo::bench
