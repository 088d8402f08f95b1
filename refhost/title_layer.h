// The reference host's title layer: it keeps the title surface and what came with it (the layer
// record) and turns the surface into a texture for the software renderer when first asked after
// the surface was handed over or drawn into.
#pragma once

#include "refhost/title_layer_record.h"
#include "refhost/title_texture.h"

namespace vesparo::refhost {

class ParallelBands;

class TitleLayer final : public TitleLayerRecord {
 public:
  // A new layer with one reference, or null when memory is short.
  static TitleLayer* Create();

  // The surface as a texture in the given form, converted on bands when it has changed or the form
  // differs; null without a usable surface (a width or height outside 1..16384 is kept but gives
  // no texture) or when the surface cannot be locked or held in memory. Calls must not overlap.
  const TitleTexture* Texture(const TextureForm& form, ParallelBands& bands);

 private:
  TitleLayer() = default;
  ~TitleLayer() override = default;

  TitleTexture m_texture;
};

}  // namespace vesparo::refhost
