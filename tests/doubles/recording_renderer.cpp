/*
 * Records what is asked of a renderer and answers from public fields that a test sets beforehand.
 * Each call is appended to one list, which keeps the order in which matrices and quads arrived.
 * The query methods at the end work out their answers from that list and leave it unchanged.
 */
#include "tests/doubles/recording_renderer.h"

#include <cstring>

namespace vesparo::test_doubles {

namespace {
RendererCall Named(const char* name) {
  RendererCall call;
  call.name = name;
  return call;
}

// Copies the four vertices of a quad under a lock. A stride that differs from the vertex type's
// size, or a failed lock, gives an empty vector.
template <class Vertex>
std::vector<Vertex> CopyVertices(IDirect3DVertexBuffer9* buffer, UINT stride) {
  std::vector<Vertex> vertices;
  void* data = nullptr;
  if (stride != sizeof(Vertex) || FAILED(buffer->Lock(0, 4 * sizeof(Vertex), &data, 0))) return vertices;
  vertices.resize(4);
  std::memcpy(vertices.data(), data, 4 * sizeof(Vertex));
  buffer->Unlock();
  return vertices;
}
}  // namespace

HRESULT RecordingRenderer::GetTitleSize(UINT* width, UINT* height) {
  calls.push_back(Named("GetTitleSize"));
  if (width != nullptr) *width = titleWidth;
  if (height != nullptr) *height = titleHeight;
  return S_OK;
}

HRESULT RecordingRenderer::GetTitleRegion(INT32 out[4]) {
  calls.push_back(Named("GetTitleRegion"));
  // The caller must pass room for four values; unlike the outputs of GetTitleSize, this pointer
  // may not be null.
  for (int i = 0; i < 4; ++i) out[i] = region[i];
  return S_OK;
}

HRESULT RecordingRenderer::BeginTitleFrame() {
  calls.push_back(Named("BeginTitleFrame"));
  return S_OK;
}

HRESULT RecordingRenderer::BeginTitleQuads() {
  calls.push_back(Named("BeginTitleQuads"));
  return S_OK;
}

HRESULT RecordingRenderer::SetWorldTransform(const D3DXMATRIX* world, DWORD flags) {
  RendererCall call = Named("SetWorldTransform");
  if (world != nullptr) call.world = *world;
  call.flags = flags;
  calls.push_back(call);
  return S_OK;
}

HRESULT RecordingRenderer::DrawQuadBuffer(QuadBuffer* quad) {
  RendererCall call = Named("DrawQuadBuffer");
  if (quad != nullptr) {
    call.quad.record = *quad;
    if (IDirect3DVertexBuffer9* buffer = quad->vertexBuffer) {
      if (copyVertices && quad->fvf == kTitleVertexFvf)
        call.quad.titleVertices = CopyVertices<TitleVertex>(buffer, quad->stride);
      if (copyVertices && quad->fvf == kColorVertexFvf)
        call.quad.colorVertices = CopyVertices<ColorVertex>(buffer, quad->stride);
      // The release has to follow the copy above. The stored record keeps the pointer's value,
      // which must not be used as a buffer afterwards.
      buffer->Release();  // the record's reference is ours now
    }
  }
  calls.push_back(call);
  // A failing drawResult changes only the answer: the quad is recorded and its buffer released all
  // the same.
  return drawResult;
}

HRESULT RecordingRenderer::GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                             float* halfWidth, float* halfHeight) {
  calls.push_back(Named("GetTitleTexCoords"));
  if (!answerTexCoords) return S_OK;
  float* outputs[6] = {uOrigin, vOrigin, uExtent, vExtent, halfWidth, halfHeight};
  for (int i = 0; i < 6; ++i)
    if (outputs[i] != nullptr) *outputs[i] = texCoords[i];
  return S_OK;
}

std::vector<std::string> RecordingRenderer::Names() const {
  std::vector<std::string> names;
  for (const RendererCall& call : calls) names.push_back(call.name);
  return names;
}

// The pointers lead into the list of calls, so they hold only until the next recorded call or
// Clear.
std::vector<const RecordedQuad*> RecordingRenderer::Quads() const {
  std::vector<const RecordedQuad*> quads;
  for (const RendererCall& call : calls)
    if (call.name == "DrawQuadBuffer") quads.push_back(&call.quad);
  return quads;
}

// Replays the list with the identity in force until the first SetWorldTransform. Set A, draw,
// draw, set B, draw gives A, A, B.
std::vector<D3DXMATRIX> RecordingRenderer::QuadWorlds() const {
  std::vector<D3DXMATRIX> worlds;
  D3DXMATRIX current{};
  D3DXMatrixIdentityInto(&current);
  for (const RendererCall& call : calls) {
    if (call.name == "SetWorldTransform") current = call.world;
    if (call.name == "DrawQuadBuffer") worlds.push_back(current);
  }
  return worlds;
}

// The alpha is the top byte of the first vertex's diffuse colour: 0x80FFFFFF gives 128. It needs
// the copied vertices, so with copyVertices false the result is empty.
std::vector<std::uint32_t> RecordingRenderer::TexturedQuadAlphas() const {
  std::vector<std::uint32_t> alphas;
  for (const RecordedQuad* quad : Quads())
    if (!quad->titleVertices.empty()) alphas.push_back(quad->titleVertices[0].diffuse >> 24);
  return alphas;
}

std::vector<D3DXMATRIX> RecordingRenderer::TexturedQuadWorlds() const {
  std::vector<D3DXMATRIX> worlds;
  const auto quads = Quads();
  const auto all = QuadWorlds();
  // Both lists have one entry per DrawQuadBuffer call, so the same index means the same quad. The
  // choice goes by format, which works without copied vertices.
  for (std::size_t i = 0; i < quads.size(); ++i)
    if (quads[i]->record.fvf == kTitleVertexFvf) worlds.push_back(all[i]);
  return worlds;
}

}  // namespace vesparo::test_doubles
