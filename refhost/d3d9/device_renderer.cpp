/*
 * Runs an effect's frame on a Direct3D device: BeginTitleFrame starts it, each quad is checked and
 * drawn at once, and FinishFrame reads the pixels back. Device calls made for a frame pass through
 * Note, which remembers the first failure until the next frame begins. One pixel buffer serves
 * both the background upload and the readback, so the pixels FinishFrame returns hold only until
 * the next SetBackground or FinishFrame.
 */
#include "refhost/d3d9/device_renderer.h"

#include <new>

#include "refhost/quad_records.h"
#include "refhost/title_answers.h"

namespace vesparo::refhost::d3d9 {

DeviceRenderer* DeviceRenderer::Create(IDirect3DDevice9* device, int width, int height, HRESULT* result) {
  *result = E_INVALIDARG;
  if (device == nullptr || width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<FrameTarget> target =
      FrameTarget::Create(device, static_cast<UINT>(width), static_cast<UINT>(height));
  // The target gives no reason for failing, so one general device error stands for all of them.
  if (!target) {
    *result = D3DERR_INVALIDCALL;
    return nullptr;
  }
  try {
    auto* renderer = new DeviceRenderer(std::move(target), width, height);
    *result = renderer->SetBackground(Background{});
    if (SUCCEEDED(*result)) return renderer;
    // Gives up the only reference, which destroys the half-prepared renderer; *result keeps the
    // background's failure.
    renderer->Release();
  } catch (const std::bad_alloc&) {
    *result = E_OUTOFMEMORY;
  }
  return nullptr;
}

DeviceRenderer::DeviceRenderer(std::unique_ptr<FrameTarget> target, int width, int height)
    : m_target(std::move(target)),
      m_width(width),
      m_height(height),
      m_rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {}

// Hands its argument back so that it can wrap a call in place. A later success does not clear an
// earlier failure.
HRESULT DeviceRenderer::Note(HRESULT result) {
  if (FAILED(result) && SUCCEEDED(m_failure)) m_failure = result;
  return result;
}

HRESULT DeviceRenderer::SetBackground(const Background& background) {
  // The software renderer's own fill, so that both start every frame from the same pixels.
  try {
    Frame frame(m_width, m_height);
    frame.FillBackground(background, BlendSpace::kSrgb, 0, m_height);
    frame.EncodeRows(BlendSpace::kSrgb, 0, m_height, m_rgba.data());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return m_target->SetBackground(m_rgba.data());
}

HRESULT DeviceRenderer::GetTitleSize(UINT* width, UINT* height) {
  return AnswerTitleSize(m_layer.Get(), width, height);
}

HRESULT DeviceRenderer::GetTitleRegion(INT32 region[4]) { return AnswerTitleRegion(m_layer.Get(), region); }

HRESULT DeviceRenderer::BeginTitleFrame() {
  m_failure = S_OK;
  // When this fails the flag stays false, and DrawQuadBuffer refuses well-formed quads until a
  // frame does begin.
  m_frameBegun = SUCCEEDED(Note(m_target->BeginFrame()));
  return m_frameBegun ? S_OK : m_failure;
}

HRESULT DeviceRenderer::SetWorldTransform(const D3DXMATRIX* world, DWORD) {
  if (world == nullptr) return E_POINTER;
  static_assert(sizeof(world->m) == 16 * sizeof(float));
  return Note(m_target->SetWorld(&world->m[0][0]));
}

HRESULT DeviceRenderer::BeginTitleQuads() { return S_OK; }

HRESULT DeviceRenderer::DrawQuadBuffer(QuadBuffer* quad) {
  if (quad == nullptr) return E_POINTER;
  // The record's reference is ours from here on, whatever happens below.
  auto buffer = ComPtr<IDirect3DVertexBuffer9>::Adopt(quad->vertexBuffer);
  // An empty record is skipped as a success; the adopted reference is still released on return.
  if (quad->valid == 0 || !buffer) return S_OK;
  bool textured = false;
  // A malformed record is the caller's error, not the device's, so it is returned without being
  // noted.
  if (const HRESULT shape = CheckQuadRecord(*quad, &textured); FAILED(shape)) return shape;
  if (!m_frameBegun) return D3DERR_INVALIDCALL;
  IUnknown* texture = nullptr;
  if (textured) {
    texture = m_layer ? m_layer->Texture() : nullptr;
    // Without a title texture a textured quad shows nothing, as in the software renderer.
    if (texture == nullptr) return S_OK;
  }
  return Note(m_target->DrawQuad(buffer.Get(), quad->fvf, quad->stride, texture));
}

HRESULT DeviceRenderer::GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                          float* halfWidth, float* halfHeight) {
  UINT width = 0, height = 0;
  GetTitleSize(&width, &height);
  return AnswerTitleTexCoords(width, height, uOrigin, vOrigin, uExtent, vExtent, halfWidth, halfHeight);
}

const std::vector<std::uint8_t>* DeviceRenderer::FinishFrame() {
  // Without a begun frame one is started here, which gives the background alone.
  if (!m_frameBegun && FAILED(Note(m_target->BeginFrame()))) return nullptr;
  // Cleared before the read, so that a failed read ends the frame too.
  m_frameBegun = false;
  if (FAILED(Note(m_target->ReadFrame(m_rgba.data())))) return nullptr;
  return &m_rgba;
}

}  // namespace vesparo::refhost::d3d9
