#include "refhost/d3d9/device_title_layer.h"

#include <new>

#include "refhost/d3d9/direct3d_runtime.h"
#include "refhost/title_layer.h"

namespace refhost::d3d9 {

namespace {
constexpr INT32 kMaxSurfaceSide = 16384;
}  // namespace

DeviceTitleLayer* DeviceTitleLayer::Create() { return new (std::nothrow) DeviceTitleLayer(); }

// The reference layer's identifier: both layers are the same kind of object to a host.
const IID& DeviceTitleLayer::InterfaceId() const { return IID_ITitleLayer; }

HRESULT DeviceTitleLayer::SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                          DWORD value) {
  m_surface = ComPtr<IDirect3DSurface9>::Share(surface);
  m_texture.Reset();
  m_textureCurrent = false;
  m_width = surface != nullptr ? width : 0;
  m_height = surface != nullptr ? height : 0;
  m_scale = scale;
  m_value = value;
  return S_OK;
}

HRESULT DeviceTitleLayer::SetAspectRatio(INT32 x, INT32 y) {
  m_aspect = {x, y};
  return S_OK;
}

HRESULT DeviceTitleLayer::SetTitleRegion(const INT32 region[4]) {
  if (region == nullptr) return E_POINTER;
  m_region = {region[0], region[1], region[2], region[3]};
  // The text has been drawn into the surface by now.
  m_textureCurrent = false;
  return S_OK;
}

void DeviceTitleLayer::Clear() { SetTitleSurface(nullptr, 0, 0, 0.0f, 0); }

IUnknown* DeviceTitleLayer::Texture() {
  if (!m_surface || m_width <= 0 || m_height <= 0 || m_width > kMaxSurfaceSide || m_height > kMaxSurfaceSide)
    return nullptr;
  if (m_textureCurrent) return m_texture.Get();
  m_texture.Reset();
  // Once tried, not again until the surface changes: a texture the device refuses stays refused.
  m_textureCurrent = true;
  CreatePremultipliedTexture(m_surface.Get(), static_cast<UINT>(m_width), static_cast<UINT>(m_height),
                             m_texture.Put());
  return m_texture.Get();
}

}  // namespace refhost::d3d9
