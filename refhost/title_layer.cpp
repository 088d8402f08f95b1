#include "refhost/title_layer.h"

#include <new>

#include "refhost/parallel_bands.h"
#include "refhost/software_device.h"

namespace refhost {

namespace {
constexpr INT32 kMaxSurfaceSide = 16384;
}  // namespace

TitleLayer* TitleLayer::Create() { return new (std::nothrow) TitleLayer(); }

const IID& TitleLayer::InterfaceId() const { return IID_ITitleLayer; }

HRESULT TitleLayer::SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                    DWORD value) {
  m_surface = ComPtr<IDirect3DSurface9>::Share(surface);
  m_width = surface != nullptr ? width : 0;
  m_height = surface != nullptr ? height : 0;
  m_scale = scale;
  m_value = value;
  m_textureCurrent = false;
  return S_OK;
}

HRESULT TitleLayer::SetAspectRatio(INT32 x, INT32 y) {
  m_aspect = {x, y};
  return S_OK;
}

HRESULT TitleLayer::SetTitleRegion(const INT32 region[4]) {
  if (region == nullptr) return E_POINTER;
  m_region = {region[0], region[1], region[2], region[3]};
  m_textureCurrent = false;
  return S_OK;
}

void TitleLayer::ReleaseSurface() { SetTitleSurface(nullptr, 0, 0, 0.0f, 0); }

const TitleTexture* TitleLayer::Texture(const TextureForm& form, ParallelBands& bands) {
  if (!m_surface || m_width <= 0 || m_height <= 0 || m_width > kMaxSurfaceSide || m_height > kMaxSurfaceSide)
    return nullptr;
  if (m_textureCurrent && m_texture.form == form) return &m_texture;
  m_textureCurrent = false;
  // A surface of our own device can be checked against the size it was handed over with.
  if (const auto* own = dynamic_cast<const SoftwareSurface*>(m_surface.Get())) {
    if (own->Width() < static_cast<UINT>(m_width) || own->Height() < static_cast<UINT>(m_height)) return nullptr;
  }

  D3DLOCKED_RECT locked{};
  if (FAILED(m_surface->LockRect(&locked, nullptr, 0))) return nullptr;
  const bool usable = locked.pBits != nullptr && locked.Pitch >= m_width * 4;
  if (usable) {
    try {
      m_texture.Resize(m_width, m_height, form);
      const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
      const int pitch = locked.Pitch;
      bands.ForEachBand(m_height, 32, [&](int first, int end, unsigned) { ConvertSurfaceRows(bits, pitch, first, end, &m_texture); });
      m_textureCurrent = true;
    } catch (const std::bad_alloc&) {
      m_texture = TitleTexture{};
    }
  }
  m_surface->UnlockRect();
  return m_textureCurrent ? &m_texture : nullptr;
}

}  // namespace refhost
