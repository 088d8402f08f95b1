// The reference host's title layer: it keeps the title surface with a reference of its own, with
// the size, scale, value, aspect code and region record the component gave, and turns the
// surface into a texture for the renderer when first asked after the surface was handed over or
// drawn into.
#pragma once

#include <array>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"
#include "refhost/title_texture.h"

namespace refhost {

class ParallelBands;

class TitleLayer final : public RefCounted<ITitleLayer> {
 public:
  // A new layer with one reference, or null when memory is short.
  static TitleLayer* Create();

  // Keeps surface (a reference of its own; the previous surface's is released). A surface with a
  // width or height outside 1..16384 is kept but gives no texture. A null surface drops the one held.
  HRESULT STDMETHODCALLTYPE SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                            DWORD value) override;
  HRESULT STDMETHODCALLTYPE SetAspectRatio(INT32 x, INT32 y) override;
  // Copies the region record; the surface is read again on the next Texture call, since the text
  // has been drawn into it by now.
  HRESULT STDMETHODCALLTYPE SetTitleRegion(const INT32 region[4]) override;

  bool HasSurface() const { return static_cast<bool>(m_surface); }
  INT32 SurfaceWidth() const { return m_width; }
  INT32 SurfaceHeight() const { return m_height; }
  float Scale() const { return m_scale; }
  DWORD Value() const { return m_value; }
  std::array<INT32, 2> AspectCode() const { return m_aspect; }
  const std::array<INT32, 4>& Region() const { return m_region; }

  // For hosts that draw into the surface themselves: the next Texture call reads it again.
  void MarkSurfaceChanged() { m_textureCurrent = false; }
  // Drops the surface reference (as SetTitleSurface(null) does).
  void ReleaseSurface();

  // The surface as a texture in the given form, converted on bands when it has changed or the form
  // differs; null without a usable surface or when the surface cannot be locked or held in memory.
  // Calls must not overlap.
  const TitleTexture* Texture(const TextureForm& form, ParallelBands& bands);

 protected:
  const IID& InterfaceId() const override;

 private:
  TitleLayer() = default;
  ~TitleLayer() override = default;

  ComPtr<IDirect3DSurface9> m_surface;
  INT32 m_width = 0;
  INT32 m_height = 0;
  float m_scale = 0.0f;
  DWORD m_value = 0;
  std::array<INT32, 2> m_aspect{0, 0};
  std::array<INT32, 4> m_region{0, 0, 0, 0};
  TitleTexture m_texture;
  bool m_textureCurrent = false;
};

// The identifier under which the layer answers QueryInterface besides IUnknown.
// {5C3B7E11-8F2A-4D6B-9E0C-2A71F4B9D301}
inline constexpr IID IID_ITitleLayer = {
    0x5C3B7E11, 0x8F2A, 0x4D6B, {0x9E, 0x0C, 0x2A, 0x71, 0xF4, 0xB9, 0xD3, 0x01}};

}  // namespace refhost
