// The trace tool's renderer: it writes one canonical line per call (and one per vertex of each
// quad, read back from its buffer) and answers with fixed values. It takes over every vertex
// buffer's reference and releases it.
#pragma once

#include <string>

#include "host/host_interfaces.h"
#include "host/ref_counted.h"

namespace vesparo::trace {

class TraceRenderer final : public RefCounted<IEffectRenderer> {
 public:
  HRESULT STDMETHODCALLTYPE GetTitleSize(UINT* width, UINT* height) override;
  HRESULT STDMETHODCALLTYPE GetTitleRegion(INT32 region[4]) override;
  HRESULT STDMETHODCALLTYPE BeginTitleFrame() override;
  HRESULT STDMETHODCALLTYPE SetWorldTransform(const D3DXMATRIX* world, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE BeginTitleQuads() override;
  HRESULT STDMETHODCALLTYPE DrawQuadBuffer(QuadBuffer* quad) override;
  HRESULT STDMETHODCALLTYPE GetTitleTexCoords(float* uOrigin, float* vOrigin, float* uExtent, float* vExtent,
                                              float* halfWidth, float* halfHeight) override;

  // The title surface size that GetTitleSize reports.
  UINT titleWidth = 1280;
  UINT titleHeight = 200;
  // The region record that GetTitleRegion reports.
  INT32 titleRegion[4] = {};

  // Everything written so far.
  std::string text;
  void Line(const std::string& line) { text += line + '\n'; }

 private:
  ~TraceRenderer() override = default;
  void WriteVertices(const QuadBuffer& quad);
};

}  // namespace vesparo::trace
