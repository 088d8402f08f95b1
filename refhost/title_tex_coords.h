// What the reference renderers answer to GetTitleTexCoords for a title texture of width × height
// pixels: the whole texture, and the half size of the quad that shows it whole at its own shape,
// one scene unit high; without a title, a quad of no size.
#pragma once

#include "host/win32_types.h"

namespace refhost {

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

}  // namespace refhost
