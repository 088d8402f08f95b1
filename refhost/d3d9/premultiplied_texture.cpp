// The title surface as a texture: read from the component's surface, premultiplied, written into
// a managed texture of the same device.
#include <d3d9.h>

#include <cstring>

#include "host/com_ptr.h"
#include "refhost/d3d9/direct3d_runtime.h"

namespace vesparo::refhost::d3d9 {

namespace {

// c × a / 255 rounded to nearest, exactly, for 8-bit c and a.
std::uint32_t PremultiplyChannel(std::uint32_t c, std::uint32_t a) {
  // Adding t / 256 before the final shift turns the division by 256 into one by 255. For c = 200
  // and a = 128, t is 25728 and the result (25728 + 100) >> 8 = 100, where 25600 / 255 is 100.39.
  // With c = a = 255 it gives 255, so opaque colours pass unchanged.
  const std::uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

// Source and target share one byte order, so channels keep their places and only the three colours
// are scaled.
void PremultiplyRow(const std::uint8_t* in, std::uint8_t* out, UINT width) {
  for (UINT x = 0; x < width; ++x, in += 4, out += 4) {
    // A8R8G8B8 in memory: B, G, R, A.
    const std::uint32_t a = in[3];
    out[0] = static_cast<std::uint8_t>(PremultiplyChannel(in[0], a));
    out[1] = static_cast<std::uint8_t>(PremultiplyChannel(in[1], a));
    out[2] = static_cast<std::uint8_t>(PremultiplyChannel(in[2], a));
    out[3] = static_cast<std::uint8_t>(a);
  }
}

}  // namespace

HRESULT CreatePremultipliedTexture(IUnknown* surfaceUnknown, UINT width, UINT height, IUnknown** texture) {
  if (surfaceUnknown == nullptr || texture == nullptr) return E_POINTER;
  *texture = nullptr;
  if (width == 0 || height == 0) return E_INVALIDARG;
  ComPtr<IDirect3DSurface9> surface;
  HRESULT result = surfaceUnknown->QueryInterface(IID_IDirect3DSurface9, reinterpret_cast<void**>(surface.Put()));
  if (FAILED(result)) return result;
  D3DSURFACE_DESC description{};
  result = surface->GetDesc(&description);
  if (FAILED(result)) return result;
  // PremultiplyRow assumes four bytes per pixel in this order, and a smaller surface would be read
  // past its edge. A larger one is fine: only its top-left part is copied.
  if (description.Format != D3DFMT_A8R8G8B8 || description.Width < width || description.Height < height)
    return D3DERR_INVALIDCALL;
  ComPtr<IDirect3DDevice9> device;
  result = surface->GetDevice(device.Put());
  if (FAILED(result)) return result;
  ComPtr<IDirect3DTexture9> made;
  // One level only, as just level 0 is filled below. The managed pool lets the texture be locked
  // directly.
  result = device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, made.Put(), nullptr);
  if (FAILED(result)) return result;

  D3DLOCKED_RECT from{};
  result = surface->LockRect(&from, nullptr, D3DLOCK_READONLY);
  if (FAILED(result)) return result;
  D3DLOCKED_RECT to{};
  result = made->LockRect(0, &to, nullptr, 0);
  if (SUCCEEDED(result)) {
    // Each side advances by its own pitch, which may exceed width × 4.
    for (UINT y = 0; y < height; ++y)
      PremultiplyRow(static_cast<const std::uint8_t*>(from.pBits) + static_cast<std::ptrdiff_t>(y) * from.Pitch,
                     static_cast<std::uint8_t*>(to.pBits) + static_cast<std::ptrdiff_t>(y) * to.Pitch, width);
    made->UnlockRect(0);
  }
  // Reached even when the texture's lock failed, so the surface is never left locked; that failure
  // is returned afterwards.
  surface->UnlockRect();
  if (FAILED(result)) return result;
  *texture = made.Detach();
  return S_OK;
}

}  // namespace vesparo::refhost::d3d9
