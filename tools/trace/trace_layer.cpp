/*
 * Records title layer calls as text in the TraceRenderer's log, so they stand in call order among
 * the renderer's own lines. SetTitleSurface replaces the held surface and its size, and
 * SurfaceText later reads those same members, so it describes only the latest surface, with
 * whatever pixels it holds at that moment.
 */
#include "tools/trace/trace_layer.h"

#include <cstdint>
#include <cstring>

#include "tools/trace/canonical_text.h"
#include "tools/trace/trace_renderer.h"

namespace vesparo::trace {

HRESULT TraceLayer::SetTitleSurface(IDirect3DSurface9* surface, INT32 surfaceWidth, INT32 surfaceHeight, float scale,
                                    DWORD value) {
  m_log->Line("  SetTitleSurface " + std::string(surface != nullptr ? "surface" : "null") + " " +
              std::to_string(surfaceWidth) + " x " + std::to_string(surfaceHeight) + " scale " + FloatText(scale) +
              " value " + Hex32(value));
  // The new reference is taken before the old one is dropped, so passing the surface already held
  // cannot free it in between.
  if (surface != nullptr) surface->AddRef();
  m_surface.Reset();
  *m_surface.Put() = surface;
  width = surfaceWidth;
  height = surfaceHeight;
  return S_OK;
}

HRESULT TraceLayer::SetAspectRatio(INT32 x, INT32 y) {
  m_log->Line("  SetAspectRatio " + std::to_string(x) + " " + std::to_string(y));
  return S_OK;
}

HRESULT TraceLayer::SetTitleRegion(const INT32 record[4]) {
  // A null record is logged but leaves the last region in place.
  if (record == nullptr) {
    m_log->Line("  SetTitleRegion null");
    return S_OK;
  }
  for (int i = 0; i < 4; ++i) region[i] = record[i];
  m_log->Line("  SetTitleRegion " + std::to_string(region[0]) + " " + std::to_string(region[1]) + " " +
              std::to_string(region[2]) + " " + std::to_string(region[3]));
  return S_OK;
}

std::string TraceLayer::SurfaceText() const {
  if (!m_surface || width <= 0 || height <= 0) return "  surface none";
  D3DLOCKED_RECT locked{};
  if (FAILED(m_surface->LockRect(&locked, nullptr, 0)) || locked.pBits == nullptr) return "  surface not readable";
  std::uint64_t hash = 0xCBF29CE484222325ull;
  long inked = 0;
  // The box starts inside out, so the first inked pixel sets all four sides.
  INT32 left = width, top = height, right = -1, bottom = -1;
  const auto* bits = static_cast<const unsigned char*>(locked.pBits);
  for (INT32 y = 0; y < height; ++y) {
    const unsigned char* row = bits + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (INT32 x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, 4);
      // The low byte goes in first and the alpha last. Transparent pixels are hashed too, so a
      // change in their colour alters the hash but not the inked count.
      for (int byte = 0; byte < 4; ++byte) {
        hash ^= (pixel >> (8 * byte)) & 0xFFu;
        hash *= 0x100000001B3ull;
      }
      if ((pixel >> 24) == 0) continue;
      ++inked;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  m_surface->UnlockRect();
  char hex[17];
  static const char digits[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) hex[i] = digits[(hash >> (60 - 4 * i)) & 0xFu];
  hex[16] = '\0';
  std::string text = "  surface " + std::to_string(width) + " x " + std::to_string(height) + " pixels " + hex +
                     " inked " + std::to_string(inked);
  // Right and bottom are exclusive: a single inked pixel at 3, 5 prints as 3 5 4 6. A fully
  // transparent surface gets no box.
  if (inked > 0)
    text += " in " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right + 1) + " " +
            std::to_string(bottom + 1);
  return text;
}

}  // namespace vesparo::trace
