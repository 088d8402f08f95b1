#include "refhost/software_renderer.h"

#include <cstring>
#include <new>

#include "refhost/blending.h"
#include "refhost/title_answers.h"

namespace refhost {

namespace {

constexpr int kMaxFrameSide = 16384;
constexpr int kBandRows = 16;
// Below this many pixels a frame is drawn on the calling thread alone.
constexpr long long kParallelPixels = 256 * 256;

VertexAttributes AttributesOf(BlendSpace space, std::uint32_t diffuse, float u, float v) {
  const Rgbaf tint = Premultiply(space, FromD3dColor(diffuse));
  return VertexAttributes{u, v, tint.r, tint.g, tint.b, tint.a};
}

}  // namespace

SoftwareRenderer* SoftwareRenderer::Create(int width, int height, const RendererOptions& options) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return nullptr;
  try {
    return new SoftwareRenderer(width, height, options);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SoftwareRenderer::SoftwareRenderer(int width, int height, const RendererOptions& options)
    : m_options(options),
      m_frame(width, height),
      m_projection(width, height),
      m_bands(options.threads),
      m_rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
  D3DXMatrixIdentityInto(&m_world);
}

HRESULT SoftwareRenderer::GetTitleSize(UINT* width, UINT* height) {
  return AnswerTitleSize(m_layer.Get(), width, height);
}

HRESULT SoftwareRenderer::GetTitleRegion(INT32 region[4]) { return AnswerTitleRegion(m_layer.Get(), region); }

HRESULT SoftwareRenderer::BeginTitleFrame() {
  m_triangles.clear();
  D3DXMatrixIdentityInto(&m_world);
  return S_OK;
}

HRESULT SoftwareRenderer::SetWorldTransform(const D3DXMATRIX* world, DWORD) {
  if (world == nullptr) return E_POINTER;
  m_world = *world;
  return S_OK;
}

HRESULT SoftwareRenderer::BeginTitleQuads() { return S_OK; }

HRESULT SoftwareRenderer::DrawQuadBuffer(QuadBuffer* quad) {
  if (quad == nullptr) return E_POINTER;
  // The record's reference is ours from here on, whatever happens below.
  auto buffer = ComPtr<IDirect3DVertexBuffer9>::Adopt(quad->vertexBuffer);
  if (quad->valid == 0 || !buffer) return S_OK;
  const bool textured = quad->fvf == kTitleVertexFvf && quad->stride == sizeof(TitleVertex);
  const bool coloured = quad->fvf == kColorVertexFvf && quad->stride == sizeof(ColorVertex);
  if (quad->primitiveType != D3DPT_TRIANGLESTRIP || quad->primitiveCount != 2 || (!textured && !coloured))
    return D3DERR_INVALIDCALL;

  const UINT length = 4 * quad->stride;
  void* data = nullptr;
  const HRESULT locked = buffer->Lock(0, length, &data, 0);
  if (FAILED(locked)) return locked;
  if (data == nullptr) {
    buffer->Unlock();
    return D3DERR_INVALIDCALL;
  }
  ClipVertex corners[4];
  if (textured) {
    TitleVertex vertices[4];
    std::memcpy(vertices, data, sizeof vertices);
    buffer->Unlock();
    for (int i = 0; i < 4; ++i) {
      const TitleVertex& v = vertices[i];
      corners[i] = m_projection.ToClip(m_world, v.x, v.y, v.z, AttributesOf(m_options.blend, v.diffuse, v.u, v.v));
    }
  } else {
    ColorVertex vertices[4];
    std::memcpy(vertices, data, sizeof vertices);
    buffer->Unlock();
    for (int i = 0; i < 4; ++i) {
      const ColorVertex& v = vertices[i];
      corners[i] = m_projection.ToClip(m_world, v.x, v.y, v.z, AttributesOf(m_options.blend, v.diffuse, 0.0f, 0.0f));
    }
  }
  AddQuad(corners, textured);
  return S_OK;
}

void SoftwareRenderer::AddQuad(const ClipVertex corners[4], bool textured) {
  // The strip's two triangles: 0 1 2 and 2 1 3.
  static constexpr int kStrip[2][3] = {{0, 1, 2}, {2, 1, 3}};
  for (const auto& indices : kStrip) {
    const std::vector<ClipVertex> polygon =
        ClipToNearPlane(corners[indices[0]], corners[indices[1]], corners[indices[2]]);
    if (polygon.size() < 3) continue;
    std::vector<ScreenVertex> screen;
    screen.reserve(polygon.size());
    for (const ClipVertex& vertex : polygon) screen.push_back(m_projection.ToScreen(vertex));
    for (std::size_t i = 1; i + 1 < screen.size(); ++i) {
      Triangle triangle{};
      triangle.textured = textured;
      if (SetUpTriangle(screen[0], screen[i], screen[i + 1], Width(), Height(), &triangle.screen))
        m_triangles.push_back(triangle);
    }
  }
}

HRESULT SoftwareRenderer::GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                            float* halfWidth, float* halfHeight) {
  UINT width = 0, height = 0;
  GetTitleSize(&width, &height);
  return AnswerTitleTexCoords(width, height, uOrigin, vOrigin, uExtent, vExtent, halfWidth, halfHeight);
}

const std::vector<std::uint8_t>& SoftwareRenderer::FinishFrame() {
  bool anyTextured = false;
  for (const Triangle& triangle : m_triangles) anyTextured = anyTextured || triangle.textured;
  const TitleTexture* texture =
      anyTextured && m_layer ? m_layer->Texture(TextureForm{m_options.blend, m_options.filter}, m_bands) : nullptr;
  const long long pixels = static_cast<long long>(Width()) * Height();
  const int bandRows = pixels < kParallelPixels ? Height() : kBandRows;
  m_bands.ForEachBand(Height(), bandRows, [&](int first, int end) { DrawBand(first, end, texture); });
  return m_rgba;
}

void SoftwareRenderer::DrawBand(int firstRow, int endRow, const TitleTexture* texture) {
  m_frame.FillBackground(m_background, m_options.blend, firstRow, endRow);
  for (const Triangle& triangle : m_triangles) {
    if (triangle.textured && texture == nullptr) continue;
    RasteriseRows(triangle.screen, firstRow, endRow, [&](int x, int y, const VertexAttributes& at) {
      const Rgbaf tint{static_cast<float>(at.r), static_cast<float>(at.g), static_cast<float>(at.b),
                       static_cast<float>(at.a)};
      const Rgbaf source = triangle.textured ? Modulate(SampleBilinear(*texture, at.u, at.v), tint) : tint;
      BlendOver(source, &m_frame.Row(y)[x]);
    });
  }
  m_frame.EncodeRows(m_options.blend, firstRow, endRow, m_rgba.data());
}

}  // namespace refhost
