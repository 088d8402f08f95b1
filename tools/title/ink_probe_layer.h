// A title layer that only keeps the surface it is given, so that the tool can look at what the
// component drew: the box around every pixel with ink (nonzero alpha). The tool draws a title once
// into it with wide margins to learn how far glyphs reach beyond their advances and lines.
#pragma once

#include <optional>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::render {

// Surface pixels, right and bottom exclusive.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class InkProbeLayer final : public RefCounted<ITitleLayer> {
 public:
  static InkProbeLayer* Create();

  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32, INT32) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32*) override { return S_OK; }

  float Scale() const { return m_scale; }
  // The box around the ink of the surface held; nothing without ink or when it cannot be locked.
  std::optional<InkBox> FindInk() const;

 protected:
  const IID& InterfaceId() const override;

 private:
  InkProbeLayer() = default;
  ~InkProbeLayer() override = default;

  ComPtr<IDirect3DSurface9> m_surface;
  INT32 m_width = 0, m_height = 0;
  float m_scale = 0.0f;
};

}  // namespace vesparo::render
