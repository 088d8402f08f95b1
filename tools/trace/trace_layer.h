// The trace tool's title layer: it writes one canonical line per call, keeps the last surface it was
// given (with a reference of its own) and the region record, and describes the surface's pixels.
#pragma once

#include <string>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::trace {

class TraceRenderer;

class TraceLayer final : public RefCounted<ITitleLayer> {
 public:
  explicit TraceLayer(TraceRenderer* log) : m_log(log) {}

  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) override;
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) override;

  // One line for the surface last received: its size, the FNV-1a hash of its pixels row by row
  // (width x 4 bytes of each row, whatever the pitch), the number of pixels with a nonzero alpha
  // and the box around them.
  std::string SurfaceText() const;

  INT32 width = 0;
  INT32 height = 0;
  INT32 region[4] = {};

 private:
  ~TraceLayer() override = default;

  TraceRenderer* m_log;
  ComPtr<IDirect3DSurface9> m_surface;
};

}  // namespace vesparo::trace
