/*
 * Converts the title surface into a texture the renderer can sample and keeps the result, so that
 * later frames asking for the same form skip both lock and conversion. The returned pointer refers
 * to the layer's own m_texture, which a later conversion overwrites.
 */
#include "refhost/title_layer.h"

#include <new>

#include "refhost/parallel_bands.h"
#include "refhost/software_device.h"

namespace vesparo::refhost {

TitleLayer* TitleLayer::Create() { return new (std::nothrow) TitleLayer(); }

const TitleTexture* TitleLayer::Texture(const TextureForm& form, ParallelBands& bands) {
  if (!HasTextureSizedSurface()) return nullptr;
  if (m_textureCurrent && m_texture.form == form) return &m_texture;
  // Cleared first, so that each early return below leaves the texture marked as not current.
  m_textureCurrent = false;
  // A surface of our own device can be checked against the size it was handed over with.
  if (const auto* own = dynamic_cast<const SoftwareSurface*>(m_surface.Get())) {
    if (own->Width() < static_cast<UINT>(m_width) || own->Height() < static_cast<UINT>(m_height)) return nullptr;
  }

  D3DLOCKED_RECT locked{};
  if (FAILED(m_surface->LockRect(&locked, nullptr, 0))) return nullptr;
  // A row needs four bytes a pixel; the test also turns away a negative pitch.
  const bool usable = locked.pBits != nullptr && locked.Pitch >= m_width * 4;
  if (usable) {
    try {
      m_texture.Resize(m_width, m_height, form);
      const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
      const int pitch = locked.Pitch;
      bands.ForEachBand(m_height, 32,
                        [&](int first, int end, unsigned) { ConvertSurfaceRows(bits, pitch, first, end, &m_texture); });
      m_textureCurrent = true;
    } catch (const std::bad_alloc&) {
      m_texture = TitleTexture{};
    }
  }
  m_surface->UnlockRect();
  return m_textureCurrent ? &m_texture : nullptr;
}

}  // namespace vesparo::refhost
