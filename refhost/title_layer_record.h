// What both reference layers keep of what the component hands over: the title surface with a
// reference of the layer's own, its size, scale and value, the aspect code and the region record,
// and whether the surface has changed since the layer last turned it into a texture (the
// component draws the text between SetTitleSurface and SetTitleRegion).
#pragma once

#include <array>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::refhost {

// The identifier under which the layers answer QueryInterface besides IUnknown.
// {5C3B7E11-8F2A-4D6B-9E0C-2A71F4B9D301}
inline constexpr IID IID_ITitleLayer = {0x5C3B7E11, 0x8F2A, 0x4D6B, {0x9E, 0x0C, 0x2A, 0x71, 0xF4, 0xB9, 0xD3, 0x01}};

class TitleLayerRecord : public RefCounted<ITitleLayer> {
 public:
  // Keeps surface (a reference of its own; the previous surface's is released). A null surface
  // drops the one held.
  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) override;
  // Copies the region record; the surface is read again on the next texture, since the text has
  // been drawn into it by now.
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) override;

  bool HasSurface() const { return static_cast<bool>(m_surface); }
  INT32 SurfaceWidth() const { return m_width; }
  INT32 SurfaceHeight() const { return m_height; }
  float Scale() const { return m_scale; }
  DWORD Value() const { return m_value; }
  std::array<INT32, 2> AspectCode() const { return m_aspect; }
  const std::array<INT32, 4>& Region() const { return m_region; }

  // For hosts that draw into the surface themselves: the next texture reads it again.
  void MarkSurfaceChanged() { m_textureCurrent = false; }
  // Drops the surface reference (as SetTitleSurface(null) does).
  void ReleaseSurface();

 protected:
  TitleLayerRecord() = default;
  ~TitleLayerRecord() override = default;
  const IID& InterfaceId() const override;
  // Whether a surface is held whose width and height lie within 1..16384, the sizes the layers turn
  // into textures.
  bool HasTextureSizedSurface() const {
    return m_surface && m_width > 0 && m_height > 0 && m_width <= 16384 && m_height <= 16384;
  }
  // Called when the surface is replaced or dropped, for a layer that holds more of it.
  virtual void SurfaceReplaced() {}

  ComPtr<IDirect3DSurface9> m_surface;
  INT32 m_width = 0;
  INT32 m_height = 0;
  float m_scale = 0.0f;
  DWORD m_value = 0;
  std::array<INT32, 2> m_aspect{0, 0};
  std::array<INT32, 4> m_region{0, 0, 0, 0};
  bool m_textureCurrent = false;
};

}  // namespace vesparo::refhost
