#include "refhost/d3d9/device_title_layer.h"

#include <new>

#include "refhost/d3d9/direct3d_runtime.h"

namespace vesparo::refhost::d3d9 {

DeviceTitleLayer* DeviceTitleLayer::Create() { return new (std::nothrow) DeviceTitleLayer(); }

IUnknown* DeviceTitleLayer::Texture() {
  if (!HasTextureSizedSurface()) return nullptr;
  if (m_textureCurrent) return m_texture.Get();
  m_texture.Reset();
  // Once tried, not again until the surface changes: a texture the device refuses stays refused.
  m_textureCurrent = true;
  CreatePremultipliedTexture(m_surface.Get(), static_cast<UINT>(m_width), static_cast<UINT>(m_height), m_texture.Put());
  return m_texture.Get();
}

}  // namespace vesparo::refhost::d3d9
