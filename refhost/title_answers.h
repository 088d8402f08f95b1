// What the reference renderers answer about the title from their layer (the software layer or the
// Direct3D 9 one: anything with HasSurface, SurfaceWidth, SurfaceHeight and Region; null for none).
#pragma once

#include "host/win32_types.h"

namespace vesparo::refhost {

// The title texture's size; 0 × 0 without a surface.
template <class Layer>
HRESULT AnswerTitleSize(const Layer* layer, UINT* width, UINT* height) {
  if (width == nullptr || height == nullptr) return E_POINTER;
  const bool held = layer != nullptr && layer->HasSurface();
  *width = held && layer->SurfaceWidth() > 0 ? static_cast<UINT>(layer->SurfaceWidth()) : 0;
  *height = held && layer->SurfaceHeight() > 0 ? static_cast<UINT>(layer->SurfaceHeight()) : 0;
  return S_OK;
}

// The layer's region record; zeros without a layer.
template <class Layer>
HRESULT AnswerTitleRegion(const Layer* layer, INT32 region[4]) {
  if (region == nullptr) return E_POINTER;
  for (int i = 0; i < 4; ++i) region[i] = layer != nullptr ? layer->Region()[i] : 0;
  return S_OK;
}

// For a title texture of width × height pixels: the whole texture, and the half size of the quad
// that shows it whole at its own shape, one scene unit high; without a title, a quad of no size.
inline HRESULT AnswerTitleTexCoords(UINT width, UINT height, float* uOrigin, float* vOrigin, float* uExtent,
                                    float* vExtent, float* halfWidth, float* halfHeight) {
  if (uOrigin == nullptr || vOrigin == nullptr || uExtent == nullptr || vExtent == nullptr || halfWidth == nullptr ||
      halfHeight == nullptr)
    return E_POINTER;
  *uOrigin = 0.0f;
  *vOrigin = 0.0f;
  *uExtent = 1.0f;
  *vExtent = 1.0f;
  *halfWidth = height > 0 ? static_cast<float>(static_cast<double>(width) / height) : 0.0f;
  *halfHeight = height > 0 ? 1.0f : 0.0f;
  return S_OK;
}

}  // namespace vesparo::refhost
