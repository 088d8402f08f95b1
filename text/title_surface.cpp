/*
 * Makes the drawing surface for a title, hands it to the host's layer and has the text rasterised
 * into it. Each scale is a complete attempt with its own size check, surface and boxes, and the
 * first success ends the loop. The layer receives the surface before any text is drawn and the
 * region afterwards.
 */
#include "text/title_surface.h"

#include "host/com_ptr.h"
#include "host/safe_arithmetic.h"
#include "text/title_rasterizer.h"

namespace {

constexpr float kScales[] = {2.0f, 1.0f};
constexpr DWORD kSurfaceValue = 0x00FFFFFF;

// Divides as integers, truncating toward zero: a margin of 50 in a width of 1920 gives 0, one of
// 2000 gives 1.
INT32 MarginRatio(INT32 margin, INT32 size) {
  if (margin == 0 || size == 0) return 0;
  if (size == -1) return margin == INT32_MIN ? INT32_MIN : -margin;  // INT32_MIN / -1 overflows
  return margin / size;
}

}  // namespace

AspectCode AspectCodeFor(INT32 frameWidth, INT32 frameHeight) {
  if (frameWidth == 0) return {1, 1};
  const float ratio = static_cast<float>(static_cast<double>(frameHeight) / static_cast<double>(frameWidth));
  // Both constants are exact in binary, so == is reliable: 1920 by 1080 gives exactly 0.5625,
  // while 1366 by 768 gives about 0.5622 and falls through to 1:1.
  if (ratio == 0.75f) return {4, 3};
  if (ratio == 0.5625f) return {16, 9};
  return {1, 1};
}

void TitleRegionFor(const TitleTextSpec& spec, INT32 region[4]) {
  region[0] = MarginRatio(spec.marginX, spec.width);
  region[1] = MarginRatio(spec.marginY, spec.height);
  region[2] = 100;
  region[3] = 100;
}

IDirect3DSurface9* CreateTitleSurface(IEffectManager* manager, INT32 surfaceWidth, INT32 surfaceHeight) {
  if (manager == nullptr) return nullptr;
  ComPtr<IDirect3DDevice9> device;
  manager->GetDevice(device.Put());
  if (!device) return nullptr;
  IDirect3DSurface9* surface = nullptr;
  device->CreateOffscreenPlainSurface(static_cast<UINT>(surfaceWidth), static_cast<UINT>(surfaceHeight),
                                      D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &surface, nullptr);
  // The creation's result is not tested; a failure shows as the surface still being null.
  return surface;
}

IDirect3DSurface9* AttachTitleSurface(const TitleSurfaceTarget& target, ITitleLayer* layer, INT32 surfaceWidth,
                                      INT32 surfaceHeight, float scale) {
  if (layer == nullptr || target.frameWidth == 0) return nullptr;
  const AspectCode aspect = AspectCodeFor(target.frameWidth, target.frameHeight);
  IDirect3DSurface9* surface = CreateTitleSurface(target.manager, surfaceWidth, surfaceHeight);
  if (surface == nullptr) return nullptr;
  layer->SetTitleSurface(surface, surfaceWidth, surfaceHeight, scale, kSurfaceValue);
  layer->SetAspectRatio(aspect.x, aspect.y);
  return surface;
}

HRESULT PrepareTitle(TitleSurfaceTarget& target, const TitleTextSpec* spec, ITitleLayer* layer) {
  // Set up front, so the scale reads 2.0 when both attempts fail.
  target.surfaceScale = 2.0f;
  HRESULT result = E_FAIL;
  for (const float scale : kScales) {
    if (spec == nullptr || layer == nullptr) {
      result = E_FAIL;
      continue;
    }
    // Boxes that a failed attempt at 2.0 left behind must not mix with those of the attempt at
    // 1.0.
    target.glyphBoxes.clear();
    // A size that is not a positive int32 is refused before the device is asked.
    INT32 surfaceWidth = 0, surfaceHeight = 0;
    if (!TruncToPositiveInt32(static_cast<double>(spec->width) * scale, &surfaceWidth) ||
        !TruncToPositiveInt32(static_cast<double>(spec->height) * scale, &surfaceHeight)) {
      result = E_FAIL;
      continue;
    }
    ComPtr<IDirect3DSurface9> surface =
        ComPtr<IDirect3DSurface9>::Adopt(AttachTitleSurface(target, layer, surfaceWidth, surfaceHeight, scale));
    if (!surface) {
      result = E_FAIL;
      continue;
    }
    result = RasterizeTitle(&target.glyphBoxes, spec, surface.Get(), surfaceWidth, surfaceHeight, scale);
    INT32 region[4];
    TitleRegionFor(*spec, region);
    // Given to the layer even when rasterising failed.
    layer->SetTitleRegion(region);
    surface.Reset();
    if (SUCCEEDED(result)) {
      target.surfaceScale = scale;
      return result;
    }
  }
  return result;
}
