// A stand-in for Vesparo.DLL, for testing hosts such as vesparo-render: it measures every title as
// 200 × 50, prepares a surface that is opaque white in its left half and clear in its right half,
// and draws the whole title texture over the start rectangle with an alpha that rises from 0 at
// the first frame to 255 at the last, as a fade in would.
#include <new>

#include "host/com_ptr.h"
#include "host/ref_counted.h"
#include "host/vesparo.h"
#include "refhost/software_device.h"

namespace {

// Owns one software device for its whole life and creates its surfaces and vertex buffers there.
// SetFrameSize affects DrawEffect alone; PrepareTitle takes its size from the spec.
class StandInVesparo final : public RefCounted<IVesparo> {
 public:
  HRESULT STDMETHODCALLTYPE SetFrameSize(INT32 width, INT32 height) override {
    m_width = width;
    m_height = height;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MeasureTitle(const TitleTextSpec* spec, INT32* width, INT32* height) override {
    if (spec == nullptr || width == nullptr || height == nullptr) return E_FAIL;
    *width = 200;
    *height = 50;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PrepareTitle(const TitleTextSpec* spec, ITitleLayer* layer) override {
    if (spec == nullptr || layer == nullptr || spec->width <= 0 || spec->height <= 0) return E_FAIL;
    // The surface has twice the spec's size on both axes, matching the 2.0f given to the layer: a
    // 200 × 50 title gets 400 × 100 pixels, of which columns 0 to 199 are white.
    const INT32 surfaceWidth = spec->width * 2, surfaceHeight = spec->height * 2;
    ComPtr<IDirect3DSurface9> surface;
    if (FAILED(m_device->CreateOffscreenPlainSurface(surfaceWidth, surfaceHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                     surface.Put(), nullptr)))
      return E_FAIL;
    // The layer gets a plain pointer and the local ComPtr lets go on return, so a layer that uses
    // the surface later must hold a reference of its own. The pixels are written after this call,
    // into the same surface.
    layer->SetTitleSurface(surface.Get(), surfaceWidth, surfaceHeight, 2.0f, 0x00FFFFFF);
    layer->SetAspectRatio(16, 9);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
      for (INT32 y = 0; y < surfaceHeight; ++y) {
        // Rows lie Pitch bytes apart, which may be more than width × 4, so the step is taken in
        // bytes before the cast to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
        for (INT32 x = 0; x < surfaceWidth; ++x) row[x] = x < surfaceWidth / 2 ? 0xFFFFFFFFu : 0u;
      }
      surface->UnlockRect();
    }
    const INT32 region[4] = {0, 0, 100, 100};
    layer->SetTitleRegion(region);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DrawEffect(INT64 time, INT64 duration, const EffectParams* params,
                                       IEffectRenderer* renderer) override {
    if (params == nullptr || renderer == nullptr || m_width <= 0 || m_height <= 0) return E_FAIL;
    renderer->BeginTitleFrame();
    renderer->BeginTitleQuads();
    // Frames count from 0, so duration 100 ends at time 99, and time 50 gives 50 × 255 / 99 = 128.
    // A duration of 1 or less divides by 1 instead of by zero.
    const INT64 last = duration > 1 ? duration - 1 : 1;
    const auto alpha = static_cast<std::uint32_t>(time >= last ? 255 : time * 255 / last);
    const RECT& r = params->startRect;
    // Scene height is one unit with y pointing up, and x is stretched by the aspect ratio. In a
    // 640 × 360 frame x runs from about -0.889 to 0.889, and y from 0.5 at the top to -0.5 at the
    // bottom.
    auto sceneX = [&](INT32 px) {
      return static_cast<float>((px / static_cast<double>(m_width) - 0.5) * m_width / m_height);
    };
    auto sceneY = [&](INT32 py) { return static_cast<float>(0.5 - py / static_cast<double>(m_height)); };
    const float z = -0.8660254f;
    const std::uint32_t diffuse = (alpha << 24) | 0xFFFFFFu;
    // The order is that of a triangle strip: two triangles sharing the edge from top right to
    // bottom left.
    const TitleVertex vertices[4] = {{sceneX(r.left), sceneY(r.top), z, diffuse, 0, 0},
                                     {sceneX(r.right), sceneY(r.top), z, diffuse, 1, 0},
                                     {sceneX(r.left), sceneY(r.bottom), z, diffuse, 0, 1},
                                     {sceneX(r.right), sceneY(r.bottom), z, diffuse, 1, 1}};
    ComPtr<IDirect3DVertexBuffer9> buffer;
    void* data = nullptr;
    if (FAILED(m_device->CreateVertexBuffer(sizeof vertices, 0, kTitleVertexFvf, D3DPOOL_DEFAULT, buffer.Put(),
                                            nullptr)) ||
        FAILED(buffer->Lock(0, sizeof vertices, &data, 0)))
      return S_OK;
    std::memcpy(data, vertices, sizeof vertices);
    buffer->Unlock();
    // Detach moves the reference into the quad record, so leaving this scope does not release the
    // buffer that the renderer is handed.
    QuadBuffer quad{D3DPT_TRIANGLESTRIP, kTitleVertexFvf, sizeof(TitleVertex), 2, buffer.Detach(), 1};
    return renderer->DrawQuadBuffer(&quad);
  }
  HRESULT STDMETHODCALLTYPE Invalidate() override { return S_OK; }

  static StandInVesparo* Create() {
    auto* device = vesparo::refhost::SoftwareDevice::Create();
    if (device == nullptr) return nullptr;
    auto* object = new (std::nothrow) StandInVesparo(device);
    // The constructor, which would have adopted the device's reference, never ran, so it is
    // dropped by hand.
    if (object == nullptr) device->Release();
    return object;
  }

 protected:
  const IID& InterfaceId() const override { return IID_IVesparo; }

 private:
  explicit StandInVesparo(vesparo::refhost::SoftwareDevice* device)
      : m_device(ComPtr<vesparo::refhost::SoftwareDevice>::Adopt(device)) {}
  ~StandInVesparo() override = default;

  ComPtr<vesparo::refhost::SoftwareDevice> m_device;
  // The defaults let DrawEffect work before any SetFrameSize call.
  INT32 m_width = 640, m_height = 360;
};

}  // namespace

extern "C" VESPARO_EXPORT HRESULT WINAPI DllCreateInstance(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!SameGuid(clsid, CLSID_Vesparo)) return CLASS_E_CLASSNOTAVAILABLE;
  StandInVesparo* object = StandInVesparo::Create();
  if (object == nullptr) return E_OUTOFMEMORY;
  // A successful query adds the caller's reference; the Release that follows drops the one from
  // creation, so a refused iid leaves no object behind.
  const HRESULT result = object->QueryInterface(iid, out);
  object->Release();
  return result;
}
