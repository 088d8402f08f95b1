// The Direct3D 9 reference host's title layer: it keeps the component's title surface and what
// came with it (the layer record) and turns the surface into a texture of the surface's own device
// when a frame first needs it after the surface was handed over or drawn into.
#pragma once

#include "refhost/title_layer_record.h"

namespace vesparo::refhost::d3d9 {

class DeviceTitleLayer final : public TitleLayerRecord {
 public:
  // A new layer with one reference, or null when memory is short.
  static DeviceTitleLayer* Create();

  // The surface as a premultiplied texture (the IDirect3DTexture9 as IUnknown, no reference added),
  // made again when the surface has changed; null without a usable surface or when the device
  // cannot make the texture.
  IUnknown* Texture();

 private:
  DeviceTitleLayer() = default;
  ~DeviceTitleLayer() override = default;
  // The texture goes with the surface it was made from.
  void SurfaceReplaced() override { m_texture.Reset(); }

  ComPtr<IUnknown> m_texture;
};

}  // namespace vesparo::refhost::d3d9
