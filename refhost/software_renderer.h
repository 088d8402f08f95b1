// The reference host's renderer: draws the quads of one effect frame into an RGBA frame of the
// output size.
//
// DrawQuadBuffer reads the quad's vertices, takes them through the world matrix and the
// projection, clips them at the near plane and keeps the triangles; FinishFrame then draws the
// background and every kept triangle in order, band by band on all threads, and encodes the
// frame. Each band is drawn row by row by spans in a scratch row of its thread's own: where no triangle can
// reach, the background is written straight as encoded bytes; elsewhere the background's colours are
// blended over in floats and encoded once. Textured quads show the layer's title surface, filtered in premultiplied
// form and tinted by the vertex colour; coloured quads show their vertex colours; everything is blended source-over, in
// sRGB values or in linear light.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"
#include "host/ref_counted.h"
#include "refhost/attribute_planes.h"
#include "refhost/background_rows.h"
#include "refhost/frame.h"
#include "refhost/parallel_bands.h"
#include "refhost/projection.h"
#include "refhost/rasteriser.h"
#include "refhost/simd.h"
#include "refhost/span_kernels.h"
#include "refhost/title_layer.h"

namespace vesparo::refhost {

struct RendererOptions {
  BlendSpace blend = BlendSpace::kSrgb;
  TextureFilter filter = TextureFilter::kPremultiplied;
  unsigned threads = 0;  // 0: one per core
  // Draws every pixel by the clear per-pixel form (a frame of floats, interpolation by barycentric
  // weights, one call per sample): slow, kept as the reference the span loops are tested against.
  bool reference = false;
  // The instruction set of the span loops, one of RunnableSpanKernels(); null for the widest the
  // processor runs. Every set gives the same bytes.
  const SpanKernels* spans = nullptr;
};

class SoftwareRenderer final : public RefCounted<IEffectRenderer> {
 public:
  // A new renderer with one reference for a frame of width × height pixels (each 1..16384), or null
  // for another size or when memory is short.
  static SoftwareRenderer* Create(int width, int height, const RendererOptions& options = {});

  // The layer whose surface textured quads show (a reference of the renderer's own); null for none.
  void SetLayer(TitleLayer* layer) { m_layer = ComPtr<TitleLayer>::Share(layer); }
  void SetBackground(Background background) { m_background = std::move(background); }

  // Draws the frame begun by the last BeginTitleFrame (the background alone before any) and returns
  // its pixels: Width() × Height() × 4 bytes, rows top to bottom, R G B A with straight alpha.
  const std::vector<std::uint8_t>& FinishFrame();
  // The same drawn into target (Width() × Height() × 4 bytes) instead of the renderer's own pixels,
  // which are left as they were. Target may be the pixels the background is a view of: the frame is
  // then drawn in place. With whole, every pixel is written as FinishFrame writes it (an opaque
  // pixel of a background drawn in place stays as it is, unwritten); otherwise only the columns
  // each row's triangles can reach, inside PendingBounds(), and the rest of target is not touched:
  // the caller has it hold there what the background would give (its own opaque pixels).
  void FinishFrameInto(std::uint8_t* target, bool whole);

  // The rectangle of pixels the current frame's triangles can reach, {left, top, right, bottom}
  // with right and bottom excluded; empty (right <= left) when none can.
  RECT PendingBounds() const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  unsigned Threads() const { return m_bands.Threads(); }
  // The instruction set of the span loops in use ("baseline", "AVX2").
  const char* SpanInstructionSet() const { return m_kernels->name; }
  const RendererOptions& Options() const { return m_options; }
  // Triangles kept for the current frame, after clipping.
  std::size_t PendingTriangles() const { return m_triangles.size(); }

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
  struct Triangle {
    ScreenTriangle screen;
    bool textured;
    AttributePlanes planes;  // set up when the frame is drawn, for the texture of that moment
  };

  // One thread's row of blend-space pixels, for the row it draws. The pixels are aligned by hand
  // inside plain floats: not every heap (mingw's) aligns 16-byte types.
  struct BandScratch {
    std::vector<float> storage;
    simd::Float4* pixels = nullptr;
  };

  SoftwareRenderer(int width, int height, const RendererOptions& options);
  ~SoftwareRenderer() override = default;

  void AddQuad(const ClipVertex corners[4], bool textured);
  void DrawBand(int firstRow, int endRow, const TitleTexture* texture, BandScratch& scratch, std::uint8_t* target,
                bool whole);
  void ShadeSpan(const Triangle& triangle, const TitleTexture* texture, int y, int begin, int end,
                 simd::Float4* out) const;
  void DrawBandReference(int firstRow, int endRow, const TitleTexture* texture);

  RendererOptions m_options;
  int m_width;
  int m_height;
  int m_bandRows;
  const SpanKernels* m_kernels;  // the span loops of the instruction set chosen
  std::unique_ptr<Frame> m_referenceFrame;  // only for the reference form
  Projection m_projection;
  ParallelBands m_bands;
  Background m_background;
  ComPtr<TitleLayer> m_layer;
  D3DXMATRIX m_world{};
  BackgroundRows m_backgroundRows;
  std::vector<BandScratch> m_scratch;  // one per thread
  std::vector<Triangle> m_triangles;
  std::vector<std::uint8_t> m_rgba;
};

}  // namespace vesparo::refhost
