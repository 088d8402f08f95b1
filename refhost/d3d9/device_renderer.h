// The Direct3D 9 reference host's renderer: draws each quad of an effect frame on the device as it
// arrives (world transform, vertex format, the quad's own vertex buffer, one triangle strip of two
// triangles) with the software renderer's camera, filtering and blending, and reads the frame back
// through a system-memory surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"
#include "refhost/d3d9/device_title_layer.h"
#include "refhost/d3d9/direct3d_runtime.h"
#include "refhost/frame.h"

namespace vesparo::refhost::d3d9 {

class DeviceRenderer final : public RefCounted<IEffectRenderer> {
 public:
  // A new renderer with one reference on device (whose back buffer is width × height), or null
  // with the reason in *result.
  static DeviceRenderer* Create(IDirect3DDevice9* device, int width, int height, HRESULT* result);

  // The layer whose surface textured quads show (a reference of the renderer's own); null for none.
  void SetLayer(DeviceTitleLayer* layer) { m_layer = ComPtr<DeviceTitleLayer>::Share(layer); }
  // What every frame starts from, as the software renderer draws it.
  HRESULT SetBackground(const Background& background);

  // Ends the frame begun by the last BeginTitleFrame (the background alone before any) and returns
  // its pixels: Width() × Height() × 4 bytes, rows top to bottom, R G B A with straight alpha;
  // null when the device fails to draw or read it.
  const std::vector<std::uint8_t>* FinishFrame();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The first failure of a device call since the last BeginTitleFrame, S_OK if none.
  HRESULT LastFailure() const { return m_failure; }

  // IEffectRenderer.
  HRESULT STDMETHODCALLTYPE GetTitleSize(UINT* width, UINT* height) override;
  HRESULT STDMETHODCALLTYPE GetTitleRegion(INT32 region[4]) override;
  HRESULT STDMETHODCALLTYPE BeginTitleFrame() override;
  HRESULT STDMETHODCALLTYPE SetWorldTransform(const D3DXMATRIX* world, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE BeginTitleQuads() override;
  HRESULT STDMETHODCALLTYPE DrawQuadBuffer(QuadBuffer* quad) override;
  HRESULT STDMETHODCALLTYPE GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                              float* halfWidth, float* halfHeight) override;

 private:
  DeviceRenderer(std::unique_ptr<FrameTarget> target, int width, int height);
  ~DeviceRenderer() override = default;

  HRESULT Note(HRESULT result);

  // The layer outlives the target's hold on its texture: members go in reverse order.
  ComPtr<DeviceTitleLayer> m_layer;
  std::unique_ptr<FrameTarget> m_target;
  int m_width;
  int m_height;
  bool m_frameBegun = false;
  HRESULT m_failure = S_OK;
  std::vector<std::uint8_t> m_rgba;
};

}  // namespace vesparo::refhost::d3d9
