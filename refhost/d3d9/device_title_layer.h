// The Direct3D 9 reference host's title layer: it keeps the component's title surface with a
// reference of its own, with the size, scale, value, aspect code and region record the component
// gave, and turns the surface into a texture of the surface's device when a frame first needs it
// after the surface was handed over or drawn into (the component draws the text between
// SetTitleSurface and SetTitleRegion).
#pragma once

#include <array>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace refhost::d3d9 {

class DeviceTitleLayer final : public RefCounted<ITitleLayer> {
 public:
  // A new layer with one reference, or null when memory is short.
  static DeviceTitleLayer* Create();

  // Keeps surface (a reference of its own; the previous surface and texture are released). A null
  // surface drops the one held.
  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) override;
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) override;

  bool HasSurface() const { return static_cast<bool>(m_surface); }
  INT32 SurfaceWidth() const { return m_width; }
  INT32 SurfaceHeight() const { return m_height; }
  float Scale() const { return m_scale; }
  std::array<INT32, 2> AspectCode() const { return m_aspect; }
  const std::array<INT32, 4>& Region() const { return m_region; }

  // The surface as a premultiplied texture (the IDirect3DTexture9 as IUnknown, no reference added),
  // made again when the surface has changed; null without a usable surface or when the device
  // cannot make the texture.
  IUnknown* Texture();
  // Drops the surface and the texture.
  void Clear();

 protected:
  const IID& InterfaceId() const override;

 private:
  DeviceTitleLayer() = default;
  ~DeviceTitleLayer() override = default;

  ComPtr<IDirect3DSurface9> m_surface;
  ComPtr<IUnknown> m_texture;
  bool m_textureCurrent = false;
  INT32 m_width = 0;
  INT32 m_height = 0;
  float m_scale = 0.0f;
  DWORD m_value = 0;
  std::array<INT32, 2> m_aspect{0, 0};
  std::array<INT32, 4> m_region{0, 0, 0, 0};
};

}  // namespace refhost::d3d9
