/*
 * Turns renderer calls into text appended to one string; the answers come from the public title
 * fields and a constant table, so no call depends on an earlier one. DrawQuadBuffer does more than
 * log: it has WriteVertices lock and print the quad's vertices, then gives up the buffer reference
 * that came with the record.
 */
#include "tools/trace/trace_renderer.h"

#include <cstring>

#include "tools/trace/canonical_text.h"

namespace vesparo::trace {

namespace {

// A title of 640 x 100 output pixels in a 640 x 360 frame, in a texture with some border.
constexpr float kTexCoords[6] = {0.0f, 0.0f, 0.625f, 0.78125f, 0.8888889f, 0.1388889f};

// Copying the bytes avoids reading raw vertex memory through a float pointer, which the aliasing
// rules of C++ do not allow in general.
float FloatAt(const unsigned char* bytes) {
  float value = 0.0f;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::uint32_t UintAt(const unsigned char* bytes) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

HRESULT TraceRenderer::GetTitleSize(UINT* width, UINT* height) {
  Line("  GetTitleSize -> " + std::to_string(titleWidth) + " " + std::to_string(titleHeight));
  // Either pointer may be null; the line above is written regardless and shows the values on
  // offer.
  if (width != nullptr) *width = titleWidth;
  if (height != nullptr) *height = titleHeight;
  return S_OK;
}

HRESULT TraceRenderer::GetTitleRegion(INT32 region[4]) {
  Line("  GetTitleRegion -> " + std::to_string(titleRegion[0]) + " " + std::to_string(titleRegion[1]) + " " +
       std::to_string(titleRegion[2]) + " " + std::to_string(titleRegion[3]));
  if (region != nullptr)
    for (int i = 0; i < 4; ++i) region[i] = titleRegion[i];
  return S_OK;
}

HRESULT TraceRenderer::BeginTitleFrame() {
  Line("  BeginTitleFrame");
  return S_OK;
}

HRESULT TraceRenderer::BeginTitleQuads() {
  Line("  BeginTitleQuads");
  return S_OK;
}

HRESULT TraceRenderer::SetWorldTransform(const D3DXMATRIX* world, DWORD flags) {
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict for a literal + std::string&&.
  std::string line = "  SetWorldTransform flags " + Hex32(flags);
  line += world == nullptr ? std::string(" null") : ' ' + MatrixText(*world);
  Line(line);
  return S_OK;
}

HRESULT TraceRenderer::DrawQuadBuffer(QuadBuffer* quad) {
  if (quad == nullptr) {
    Line("  DrawQuadBuffer null");
    return S_OK;
  }
  Line("  DrawQuadBuffer type " + std::to_string(quad->primitiveType) + " fvf " + Hex32(quad->fvf) + " stride " +
       std::to_string(quad->stride) + " count " + std::to_string(quad->primitiveCount) + " valid " +
       std::to_string(quad->valid) + (quad->vertexBuffer != nullptr ? " buffer" : " no-buffer"));
  // The vertices are read before Release, which may destroy the buffer. The pointer stays in the
  // record, so the caller must not use it again without a reference of its own.
  if (quad->vertexBuffer != nullptr) {
    WriteVertices(*quad);
    quad->vertexBuffer->Release();  // the record's reference is ours
  }
  return S_OK;
}

HRESULT TraceRenderer::GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                         float* halfWidth, float* halfHeight) {
  Line("  GetTitleTexCoords");
  // The order must match kTexCoords. Its last two values are half the title's size over the frame
  // height: 320 / 360 = 0.8888889 and 50 / 360 = 0.1388889.
  float* outputs[6] = {uOrigin, vOrigin, uExtent, vExtent, halfWidth, halfHeight};
  for (int i = 0; i < 6; ++i)
    if (outputs[i] != nullptr) *outputs[i] = kTexCoords[i];
  return S_OK;
}

void TraceRenderer::WriteVertices(const QuadBuffer& quad) {
  // Format and stride must both match, because the byte offsets below are fixed.
  const bool textured = quad.fvf == kTitleVertexFvf && quad.stride == sizeof(TitleVertex);
  const bool coloured = quad.fvf == kColorVertexFvf && quad.stride == sizeof(ColorVertex);
  if (!textured && !coloured) {
    Line("    vertices of an unknown layout");
    return;
  }
  // Four vertices are locked and printed, whatever primitiveCount says.
  const UINT length = 4 * quad.stride;
  void* data = nullptr;
  if (FAILED(quad.vertexBuffer->Lock(0, length, &data, 0)) || data == nullptr) {
    Line("    vertices not readable");
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < 4; ++i) {
    const unsigned char* v = bytes + static_cast<std::size_t>(i) * quad.stride;
    // Both layouts begin with three floats and a 32-bit value at byte 12; the textured one adds
    // two floats at 16 and 20.
    std::string line = "    v" + std::to_string(i) + " " + FloatText(FloatAt(v)) + " " + FloatText(FloatAt(v + 4)) +
                       " " + FloatText(FloatAt(v + 8)) + " " + Hex32(UintAt(v + 12));
    if (textured) {
      line += ' ';
      line += FloatText(FloatAt(v + 16));
      line += ' ';
      line += FloatText(FloatAt(v + 20));
    }
    Line(line);
  }
  quad.vertexBuffer->Unlock();
}

}  // namespace vesparo::trace
