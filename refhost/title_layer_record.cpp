/*
 * Stores what the component hands over through the ITitleLayer calls; a new surface or region
 * clears m_textureCurrent, so that the next texture is read afresh, while a new aspect code leaves
 * it as it was.
 */
#include "refhost/title_layer_record.h"

namespace vesparo::refhost {

const IID& TitleLayerRecord::InterfaceId() const { return IID_ITitleLayer; }

HRESULT TitleLayerRecord::SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                          DWORD value) {
  m_surface = ComPtr<IDirect3DSurface9>::Share(surface);
  m_width = surface != nullptr ? width : 0;
  m_height = surface != nullptr ? height : 0;
  m_scale = scale;
  m_value = value;
  m_textureCurrent = false;
  // Comes after the fields are set, so an override sees the new surface, or null and a zero size
  // after a drop.
  SurfaceReplaced();
  return S_OK;
}

HRESULT TitleLayerRecord::SetAspectRatio(INT32 x, INT32 y) {
  m_aspect = {x, y};
  return S_OK;
}

HRESULT TitleLayerRecord::SetTitleRegion(const INT32 region[4]) {
  if (region == nullptr) return E_POINTER;
  m_region = {region[0], region[1], region[2], region[3]};
  m_textureCurrent = false;
  return S_OK;
}

void TitleLayerRecord::ReleaseSurface() { SetTitleSurface(nullptr, 0, 0, 0.0f, 0); }

}  // namespace vesparo::refhost
