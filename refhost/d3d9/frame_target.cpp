// The reference renderer's drawing on a real Direct3D 9 device.
//
// The camera equals the software renderer's: at the origin looking along −z, a vertical field of
// view of 60 degrees and the frame's aspect, the view the identity. Direct3D 9 puts pixel centres
// on integer screen coordinates where the software renderer puts them at +0.5, so the projection
// moves everything left and up by half a pixel. Textures hold premultiplied colour; a textured
// quad's colour is texel × vertex colour with the vertex colour premultiplied too (a second stage
// multiplies by the vertex alpha), blended with ONE, INVSRCALPHA. Coloured quads blend their
// straight vertex colours with SRCALPHA, INVSRCALPHA. The frame's alpha is blended source-over in
// both cases, as the software renderer's is.
#include <d3d9.h>

#include <cstring>
#include <new>

#include "host/com_ptr.h"
#include "refhost/d3d9/direct3d_runtime.h"

namespace vesparo::refhost::d3d9 {

namespace {

// The software renderer clips at w = 1/1024; nothing is clipped behind the title plane.
constexpr float kNearPlane = 1.0f / 1024.0f;
constexpr float kFarPlane = 65536.0f;

// A row-vector projection: x and y scaled by the field of view and aspect, w = −z, z into 0..1
// between the planes, and the half-pixel move.
D3DMATRIX Projection(UINT width, UINT height) {
  const double scaleY = 1.7320508075688772;  // 1 / tan 30°
  const double aspect = static_cast<double>(width) / height;
  D3DMATRIX m{};
  m._11 = static_cast<float>(scaleY / aspect);
  m._22 = static_cast<float>(scaleY);
  // x_ndc − 1/W and y_ndc + 1/H: half a pixel each, multiplied by w = −z.
  m._31 = static_cast<float>(1.0 / width);
  m._32 = static_cast<float>(-1.0 / height);
  m._33 = kFarPlane / (kNearPlane - kFarPlane);
  m._34 = -1.0f;
  m._43 = kNearPlane * kFarPlane / (kNearPlane - kFarPlane);
  return m;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

class DeviceFrameTarget final : public FrameTarget {
 public:
  DeviceFrameTarget(ComPtr<IDirect3DDevice9> device, ComPtr<IDirect3DSurface9> target,
                    ComPtr<IDirect3DSurface9> background, ComPtr<IDirect3DSurface9> readBack, UINT width, UINT height)
      : m_device(std::move(device)),
        m_target(std::move(target)),
        m_background(std::move(background)),
        m_readBack(std::move(readBack)),
        m_width(width),
        m_height(height) {}
  ~DeviceFrameTarget() override {
    if (m_inScene) m_device->EndScene();
    // Nothing of ours stays bound to the device.
    m_device->SetTexture(0, nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
  }

  HRESULT SetBackground(const std::uint8_t* rgba) override {
    D3DLOCKED_RECT locked{};
    const HRESULT result = m_background->LockRect(&locked, nullptr, 0);
    if (FAILED(result)) return result;
    for (UINT y = 0; y < m_height; ++y) {
      const std::uint8_t* in = rgba + static_cast<std::size_t>(y) * m_width * 4;
      auto* out = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
      for (UINT x = 0; x < m_width; ++x, in += 4, out += 4) {
        const std::uint32_t a = in[3];
        // Stored premultiplied, as the frame is blended.
        out[0] = static_cast<std::uint8_t>((in[2] * a + 127) / 255);
        out[1] = static_cast<std::uint8_t>((in[1] * a + 127) / 255);
        out[2] = static_cast<std::uint8_t>((in[0] * a + 127) / 255);
        out[3] = static_cast<std::uint8_t>(a);
      }
    }
    return m_background->UnlockRect();
  }

  HRESULT BeginFrame() override {
    if (m_inScene) {
      m_device->EndScene();
      m_inScene = false;
    }
    HRESULT result = m_device->SetRenderTarget(0, m_target.Get());
    if (SUCCEEDED(result))
      result = m_device->StretchRect(m_background.Get(), nullptr, m_target.Get(), nullptr, D3DTEXF_NONE);
    if (FAILED(result)) return result;
    result = m_device->BeginScene();
    if (FAILED(result)) return result;
    m_inScene = true;
    SetStates();
    const D3DMATRIX identity = Identity();
    m_device->SetTransform(D3DTS_WORLD, &identity);
    return S_OK;
  }

  HRESULT SetWorld(const float* matrix) override {
    D3DMATRIX world;
    std::memcpy(&world, matrix, sizeof world);
    return m_device->SetTransform(D3DTS_WORLD, &world);
  }

  HRESULT DrawQuad(IUnknown* vertexBufferUnknown, DWORD fvf, UINT stride, IUnknown* textureUnknown) override {
    if (!m_inScene) return D3DERR_INVALIDCALL;
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    HRESULT result =
        vertexBufferUnknown->QueryInterface(IID_IDirect3DVertexBuffer9, reinterpret_cast<void**>(vertexBuffer.Put()));
    if (FAILED(result)) return result;
    ComPtr<IDirect3DTexture9> texture;
    if (textureUnknown != nullptr) {
      result = textureUnknown->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(texture.Put()));
      if (FAILED(result)) return result;
    }
    const bool textured = static_cast<bool>(texture);
    m_device->SetTexture(0, texture.Get());
    if (textured) {
      m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
      // The vertex colour premultiplied: colour once more times the vertex alpha.
      m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
      m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
      m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE);
      m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      m_device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
      m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    } else {
      m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
      m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
      m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
      m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    }
    m_device->SetFVF(fvf);
    m_device->SetStreamSource(0, vertexBuffer.Get(), 0, stride);
    result = m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetTexture(0, nullptr);
    return result;
  }

  HRESULT ReadFrame(std::uint8_t* rgba) override {
    if (m_inScene) {
      m_device->EndScene();
      m_inScene = false;
    }
    HRESULT result = m_device->GetRenderTargetData(m_target.Get(), m_readBack.Get());
    if (FAILED(result)) return result;
    D3DLOCKED_RECT locked{};
    result = m_readBack->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) return result;
    for (UINT y = 0; y < m_height; ++y) {
      const auto* in = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
      std::uint8_t* out = rgba + static_cast<std::size_t>(y) * m_width * 4;
      for (UINT x = 0; x < m_width; ++x, in += 4, out += 4) {
        const std::uint32_t a = in[3];
        // Back to straight alpha; an opaque frame is unchanged.
        const auto straight = [a](std::uint32_t c) {
          if (a == 0) return std::uint8_t{0};
          const std::uint32_t value = (c * 255 + a / 2) / a;
          return static_cast<std::uint8_t>(value > 255 ? 255 : value);
        };
        out[0] = straight(in[2]);
        out[1] = straight(in[1]);
        out[2] = straight(in[0]);
        out[3] = static_cast<std::uint8_t>(a);
      }
    }
    return m_readBack->UnlockRect();
  }

 private:
  void SetStates() {
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    m_device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    m_device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    const D3DMATRIX view = Identity();
    const D3DMATRIX projection = Projection(m_width, m_height);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    const D3DVIEWPORT9 viewport{0, 0, m_width, m_height, 0.0f, 1.0f};
    m_device->SetViewport(&viewport);
  }

  ComPtr<IDirect3DDevice9> m_device;
  ComPtr<IDirect3DSurface9> m_target;
  ComPtr<IDirect3DSurface9> m_background;
  ComPtr<IDirect3DSurface9> m_readBack;
  UINT m_width;
  UINT m_height;
  bool m_inScene = false;
};

}  // namespace

std::unique_ptr<FrameTarget> FrameTarget::Create(IUnknown* deviceUnknown, UINT width, UINT height) {
  if (deviceUnknown == nullptr || width == 0 || height == 0) return nullptr;
  ComPtr<IDirect3DDevice9> device;
  if (FAILED(deviceUnknown->QueryInterface(IID_IDirect3DDevice9, reinterpret_cast<void**>(device.Put()))))
    return nullptr;
  ComPtr<IDirect3DSurface9> target;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, target.Put()))) return nullptr;
  D3DSURFACE_DESC description{};
  if (FAILED(target->GetDesc(&description)) || description.Width != width || description.Height != height ||
      description.Format != D3DFMT_A8R8G8B8)
    return nullptr;
  ComPtr<IDirect3DSurface9> background, readBack;
  if (FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, background.Put(),
                                                 nullptr)) ||
      FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, readBack.Put(),
                                                 nullptr)))
    return nullptr;
  return std::unique_ptr<FrameTarget>(new (std::nothrow) DeviceFrameTarget(
      std::move(device), std::move(target), std::move(background), std::move(readBack), width, height));
}

}  // namespace vesparo::refhost::d3d9
