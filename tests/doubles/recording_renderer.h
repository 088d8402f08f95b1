// A renderer double that records every call with its arguments: the world matrices, and each quad
// record with a copy of its vertices. It takes over each vertex buffer's reference and releases it.
#pragma once

#include <string>
#include <vector>

#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::test_doubles {

struct RecordedQuad {
  QuadBuffer record{};                     // as received; vertexBuffer is released after copying
  std::vector<TitleVertex> titleVertices;  // for FVF 0x142
  std::vector<ColorVertex> colorVertices;  // for FVF 0x42
};

struct RendererCall {
  std::string name;    // "GetTitleSize", "GetTitleRegion", "BeginTitleFrame", "SetWorldTransform", ...
  D3DXMATRIX world{};  // SetWorldTransform
  DWORD flags = 0;     // SetWorldTransform
  RecordedQuad quad;   // DrawQuadBuffer
};

class RecordingRenderer final : public RefCounted<IEffectRenderer> {
 public:
  RecordingRenderer() = default;

  HRESULT STDMETHODCALLTYPE GetTitleSize(UINT* width, UINT* height) override;
  HRESULT STDMETHODCALLTYPE GetTitleRegion(INT32 region[4]) override;
  HRESULT STDMETHODCALLTYPE BeginTitleFrame() override;
  HRESULT STDMETHODCALLTYPE SetWorldTransform(const D3DXMATRIX* world, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE BeginTitleQuads() override;
  HRESULT STDMETHODCALLTYPE DrawQuadBuffer(QuadBuffer* quad) override;
  HRESULT STDMETHODCALLTYPE GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                              float* halfWidth, float* halfHeight) override;

  // What the renderer answers; a size of 0 x 0 and an untouched region are the defaults.
  UINT titleWidth = 0, titleHeight = 0;
  INT32 region[4] = {0, 0, 0, 0};
  bool answerTexCoords = true;  // false leaves the six outputs untouched
  float texCoords[6] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  HRESULT drawResult = S_OK;
  // false records each quad without locking its buffer (the lock would count as a device call).
  bool copyVertices = true;

  std::vector<RendererCall> calls;
  std::vector<std::string> Names() const;
  // Only the DrawQuadBuffer calls, in order.
  std::vector<const RecordedQuad*> Quads() const;
  // The world matrix in force for each DrawQuadBuffer call, in order.
  std::vector<D3DXMATRIX> QuadWorlds() const;
  // For the textured quads only (the title's, not the plate's), in order: their alphas, and the
  // world matrices in force when each was drawn.
  std::vector<std::uint32_t> TexturedQuadAlphas() const;
  std::vector<D3DXMATRIX> TexturedQuadWorlds() const;
  void Clear() { calls.clear(); }
};

}  // namespace vesparo::test_doubles
