/*
 * Holds on to the surface a title is drawn into and scans its four-byte pixels for the box around
 * those whose top byte, the alpha, is not zero. FindInk looks at the surface last given to
 * SetTitleSurface and finds nothing before that or after a null one.
 */
#include "tools/title/ink_probe_layer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "refhost/title_layer.h"

namespace vesparo::render {

// Null when memory runs out, so the caller has to test the result.
InkProbeLayer* InkProbeLayer::Create() { return new (std::nothrow) InkProbeLayer(); }

const IID& InkProbeLayer::InterfaceId() const { return vesparo::refhost::IID_ITitleLayer; }

HRESULT InkProbeLayer::SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale, DWORD) {
  m_surface = ComPtr<IDirect3DSurface9>::Share(surface);
  m_width = surface != nullptr ? width : 0;
  m_height = surface != nullptr ? height : 0;
  m_scale = scale;
  return S_OK;
}

std::optional<InkBox> InkProbeLayer::FindInk() const {
  if (!m_surface || m_width <= 0 || m_height <= 0) return std::nullopt;
  D3DLOCKED_RECT locked{};
  if (FAILED(m_surface->LockRect(&locked, nullptr, 0))) return std::nullopt;
  std::optional<InkBox> box;
  // A surface whose rows are too short for the width is not read, but is still unlocked below.
  if (locked.pBits != nullptr && locked.Pitch >= m_width * 4) {
    const auto* bits = static_cast<const unsigned char*>(locked.pBits);
    for (INT32 y = 0; y < m_height; ++y) {
      const unsigned char* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.Pitch);
      for (INT32 x = 0; x < m_width; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, 4);
        if ((pixel >> 24) == 0) continue;
        // Rows are read from the top, so top is settled by the first inked pixel and later ones
        // move only the other three sides.
        if (!box) box = InkBox{x, y, x + 1, y + 1};
        if (x < box->left) box->left = x;
        if (x >= box->right) box->right = x + 1;
        box->bottom = y + 1;
      }
    }
  }
  m_surface->UnlockRect();
  return box;
}

}  // namespace vesparo::render
