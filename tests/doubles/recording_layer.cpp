/*
 * Answers S_OK to each call and appends a LayerCall to the list, filling the fields that belong to
 * that call and leaving the others at their defaults. Surfaces are also kept with a reference
 * until ReleaseSurfaces, which the destructor runs too.
 */
#include "tests/doubles/recording_layer.h"

namespace vesparo::test_doubles {

HRESULT RecordingLayer::SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float scale,
                                        DWORD value) {
  LayerCall call;
  call.name = "SetTitleSurface";
  call.surface = surface;
  call.width = width;
  call.height = height;
  call.scale = scale;
  call.value = value;
  calls.push_back(call);
  // One reference is taken per call, so a surface set twice is held twice and released twice. A
  // null surface is recorded but not held.
  if (surface != nullptr) {
    surface->AddRef();
    m_held.push_back(surface);
  }
  return S_OK;
}

HRESULT RecordingLayer::SetAspectRatio(INT32 x, INT32 y) {
  LayerCall call;
  call.name = "SetAspectRatio";
  call.aspect[0] = x;
  call.aspect[1] = y;
  calls.push_back(call);
  return S_OK;
}

HRESULT RecordingLayer::SetTitleRegion(const INT32 region[4]) {
  LayerCall call;
  call.name = "SetTitleRegion";
  if (region != nullptr)
    for (int i = 0; i < 4; ++i) call.region[i] = region[i];
  calls.push_back(call);
  return S_OK;
}

std::vector<std::string> RecordingLayer::Names() const {
  std::vector<std::string> names;
  for (const LayerCall& call : calls) names.push_back(call.name);
  return names;
}

void RecordingLayer::ReleaseSurfaces() {
  for (IDirect3DSurface9* surface : m_held) surface->Release();
  m_held.clear();
}

}  // namespace vesparo::test_doubles
