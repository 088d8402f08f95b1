// A title layer double that records its calls and keeps the surface with a reference of its own.
#pragma once

#include <string>
#include <vector>

#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::test_doubles {

struct LayerCall {
  std::string name;  // "SetTitleSurface", "SetAspectRatio", "SetTitleRegion"
  IDirect3DSurface9* surface = nullptr;
  INT32 width = 0, height = 0;
  float scale = 0.0f;
  DWORD value = 0;
  INT32 aspect[2] = {0, 0};
  INT32 region[4] = {0, 0, 0, 0};
};

class RecordingLayer final : public RefCounted<ITitleLayer> {
 public:
  RecordingLayer() = default;

  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) override;
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) override;

  std::vector<LayerCall> calls;
  std::vector<std::string> Names() const;
  // Drops the surfaces the layer holds.
  void ReleaseSurfaces();

 private:
  ~RecordingLayer() override { ReleaseSurfaces(); }
  std::vector<IDirect3DSurface9*> m_held;
};

}  // namespace vesparo::test_doubles
