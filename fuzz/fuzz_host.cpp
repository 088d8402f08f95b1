/*
 * Implements the checking host that the fuzz targets share. NewComponent hands out objects from
 * DLLs loaded once per process, and the component then calls back into CheckingRenderer and
 * CheckingLayer, which test the arguments and order of those calls. The renderer counts a frame's
 * calls until EndFrame clears them, while the layer keeps the title surface from one call to the
 * next. A broken rule ends in Finding, which aborts the process.
 */
#include "fuzz/fuzz_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/support/module_folder.h"

namespace vesparo::fuzzing {

// Aborting rather than returning an error means callers need no path for a failed check: code
// after a Finding may rely on the condition it tested.
void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

namespace {

// The fuzzer keeps counters inside every instrumented module, so neither DLL may ever unload: the
// program holds a load of the manager too, which the component's own FreeLibrary then leaves alone.
struct LoadedComponent {
  vesparo::test_support::LoadedLibrary manager{vesparo::test_support::BinDirectory() / "NorvaneManager.DLL"};
  vesparo::test_support::LoadedLibrary library{vesparo::test_support::BinDirectory() / "Vesparo.DLL"};
  // Must stay below library: members are initialised in the order they are declared, and this one
  // looks up its entry point through that load.
  DllCreateInstanceFn create = library.Proc<DllCreateInstanceFn>("DllCreateInstance");
};

// The function-local static loads both DLLs on the first call, and later calls get the same
// object.
LoadedComponent& Component() {
  static LoadedComponent* component = new LoadedComponent;  // never freed, see above
  return *component;
}

bool Finite(float value) { return std::isfinite(value); }

// Checks the four corners of one quad. They are copied out first so the buffer is unlocked before
// the checks run.
template <class Vertex>
void CheckVertices(IDirect3DVertexBuffer9* buffer) {
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 4 * sizeof(Vertex), &data, 0)) || data == nullptr) Finding("quad buffer cannot be locked");
  Vertex vertices[4];
  std::memcpy(vertices, data, sizeof(vertices));
  buffer->Unlock();
  for (const Vertex& v : vertices) {
    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z)) Finding("vertex position not finite");
    // The vertex size tells the two formats apart at compile time, so the texture fields are named
    // only for the type that has them.
    if constexpr (sizeof(Vertex) == sizeof(TitleVertex)) {
      if (!Finite(v.u) || !Finite(v.v)) Finding("texture coordinate not finite");
      // The title texture is drawn white, one alpha for the whole quad.
      if ((v.diffuse & 0x00FFFFFFu) != 0x00FFFFFFu || v.diffuse != vertices[0].diffuse)
        Finding("textured quad not white with one alpha");
    }
  }
}

}  // namespace

// Returns a holder that owns the new object's reference. A missing entry point or a failed
// creation is a finding, so the result needs no check.
ComPtr<IVesparo> NewComponent() {
  LoadedComponent& component = Component();
  if (component.create == nullptr) Finding("Vesparo.DLL not found beside the fuzz target");
  ComPtr<IVesparo> vesparo;
  if (FAILED(component.create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put()))))
    Finding("component creation failed");
  return vesparo;
}

std::vector<std::uint8_t> ReadTitleRecord(FuzzReader& reader, std::uint32_t maxLines) {
  TitleTextSpec header{};
  reader.Bytes(&header, sizeof(header));
  // The remainder keeps the count at 0 to maxLines - 1: with a limit of 6, a count of 13 becomes 1
  // and a count of 6 becomes 0. maxLines must not be 0.
  header.lineCount %= maxLines;
  std::vector<std::uint8_t> record(sizeof(TitleTextSpec) + kTitleLineBytes * header.lineCount);
  // The header is copied after the count is reduced, so the record names exactly the rows it has
  // room for.
  std::memcpy(record.data(), &header, sizeof(header));
  reader.Bytes(record.data() + sizeof(header), record.size() - sizeof(header));
  return record;
}

HRESULT CheckingRenderer::GetTitleSize(UINT* width, UINT* height) {
  if (width == nullptr || height == nullptr) Finding("GetTitleSize without outputs");
  *width = titleWidth;
  *height = titleHeight;
  return S_OK;
}

HRESULT CheckingRenderer::GetTitleRegion(INT32 out[4]) {
  if (out == nullptr) Finding("GetTitleRegion without output");
  for (int i = 0; i < 4; ++i) out[i] = region[i];
  return S_OK;
}

// Moves the call count from 0 to 1, which BeginTitleQuads then requires. The size, region and
// texture coordinate queries are not counted, so they may come before it.
HRESULT CheckingRenderer::BeginTitleFrame() {
  if (m_calls != 0) Finding("BeginTitleFrame is not the frame's first call");
  ++m_calls;
  m_beganFrame = true;
  return S_OK;
}

HRESULT CheckingRenderer::BeginTitleQuads() {
  if (m_calls != 1 || !m_beganFrame) Finding("BeginTitleQuads does not follow BeginTitleFrame");
  ++m_calls;
  m_beganQuads = true;
  return S_OK;
}

HRESULT CheckingRenderer::SetWorldTransform(const D3DXMATRIX* world, DWORD flags) {
  if (!m_beganQuads) Finding("SetWorldTransform before BeginTitleQuads");
  // The reference to a matrix row needs a real matrix, so the null test comes before the loop.
  if (world == nullptr || flags != 0) Finding("SetWorldTransform arguments");
  for (const auto& row : world->m)
    for (float value : row)
      if (!Finite(value)) Finding("world matrix not finite");
  ++m_calls;
  return S_OK;
}

HRESULT CheckingRenderer::DrawQuadBuffer(QuadBuffer* quad) {
  if (!m_beganQuads) Finding("DrawQuadBuffer before BeginTitleQuads");
  if (quad == nullptr) Finding("DrawQuadBuffer without a record");
  ++m_calls;
  // An invalid record is accepted as a quad with nothing to draw, provided its other fields are
  // zero; there is then no buffer to release.
  if (quad->valid == 0) {
    if (quad->vertexBuffer != nullptr || quad->fvf != 0 || quad->stride != 0 || quad->primitiveCount != 0 ||
        quad->primitiveType != 0)
      Finding("an invalid quad record is not all zeros");
    return S_OK;
  }
  if (quad->vertexBuffer == nullptr || quad->primitiveType != D3DPT_TRIANGLESTRIP || quad->primitiveCount != 2)
    Finding("a valid quad record is inconsistent");
  // The renderer takes over the record's buffer reference and releases it when this call returns.
  auto buffer = ComPtr<IDirect3DVertexBuffer9>::Adopt(quad->vertexBuffer);
  // Both the format code and the stride must match before the buffer is read as that vertex type;
  // otherwise the corners would be read at wrong offsets.
  if (quad->fvf == kTitleVertexFvf && quad->stride == sizeof(TitleVertex)) {
    CheckVertices<TitleVertex>(buffer.Get());
  } else if (quad->fvf == kColorVertexFvf && quad->stride == sizeof(ColorVertex)) {
    CheckVertices<ColorVertex>(buffer.Get());
  } else {
    Finding("quad record with an unknown vertex format");
  }
  return S_OK;
}

HRESULT CheckingRenderer::GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                            float* halfWidth, float* halfHeight) {
  float* outputs[6] = {uOrigin, vOrigin, uExtent, vExtent, halfWidth, halfHeight};
  for (int i = 0; i < 6; ++i) {
    if (outputs[i] == nullptr) Finding("GetTitleTexCoords without outputs");
    *outputs[i] = texCoords[i];
  }
  return S_OK;
}

void CheckingRenderer::EndFrame() {
  // A frame with no counted calls passes, but one that called BeginTitleFrame must also have
  // reached BeginTitleQuads. Clearing the state afterwards lets the next frame start its order
  // again.
  if (m_calls != 0 && !m_beganQuads) Finding("frame without BeginTitleQuads");
  m_calls = 0;
  m_beganFrame = m_beganQuads = false;
}

HRESULT CheckingLayer::SetTitleSurface(IDirect3DSurface9* surface, INT32 width, INT32 height, float, DWORD value) {
  if (surface == nullptr || width <= 0 || height <= 0 || value != 0x00FFFFFFu) Finding("SetTitleSurface arguments");
  // Takes a reference of its own, because SetTitleRegion locks the surface in a later call.
  m_surface = ComPtr<IDirect3DSurface9>::Share(surface);
  m_width = width;
  m_height = height;
  return S_OK;
}

HRESULT CheckingLayer::SetAspectRatio(INT32 x, INT32 y) {
  // Accepts only 4:3, 16:9 and 1:1, and only once a surface has been set.
  const bool known = (x == 4 && y == 3) || (x == 16 && y == 9) || (x == 1 && y == 1);
  if (!known || !m_surface) Finding("SetAspectRatio arguments or order");
  return S_OK;
}

HRESULT CheckingLayer::SetTitleRegion(const INT32 region[4]) {
  if (region == nullptr || region[2] != 100 || region[3] != 100 || !m_surface) Finding("SetTitleRegion");
  // The text is drawn by now: nothing may have been written into a row's padding.
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(m_surface->LockRect(&locked, nullptr, 0))) {
    const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
    // Four bytes per pixel: at a width of 5 the pixels fill bytes 0 to 19, so with a pitch of 32
    // bytes 20 to 31 of each row must be zero.
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    for (INT32 y = 0; y < m_height; ++y)
      for (std::size_t x = rowBytes; x < static_cast<std::size_t>(locked.Pitch); ++x)
        if (bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.Pitch) + x] != 0)
          Finding("pixels written into a surface row's padding");
    m_surface->UnlockRect();
  }
  return S_OK;
}

}  // namespace vesparo::fuzzing
