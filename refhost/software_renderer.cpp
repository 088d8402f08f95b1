/*
 * Collects quads as screen triangles while an effect draws, and makes pixels only when the frame
 * is finished. DrawQuadBuffer uses the world matrix of that moment and AddQuad appends to
 * m_triangles, whose order is the blending order. FinishFrameInto gets the texture, the triangles'
 * planes and the background ready on the calling thread; the bands then share them and each writes
 * rows of its own. Only BeginTitleFrame empties the list, so finishing twice draws the same
 * triangles again.
 */
#include "refhost/software_renderer.h"

#include <cstring>
#include <new>

#include "refhost/blending.h"
#include "refhost/quad_records.h"
#include "refhost/span_kernels.h"
#include "refhost/span_shading.h"
#include "refhost/title_answers.h"

namespace vesparo::refhost {

namespace {

constexpr int kMaxFrameSide = 16384;
// Bands of 8 rows: a 1080-row frame has 135 bands to share among the threads.
constexpr int kBandRows = 8;
// Below this many pixels a frame is drawn on the calling thread alone.
constexpr long long kParallelPixels = 256 * 256;

// The tint is premultiplied at the vertex, before interpolation, because the spans multiply it
// straight into premultiplied texels and blend source-over without another multiplication by
// alpha.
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

// A frame of 255 × 256 = 65280 pixels is one band of 256 rows; 256 × 256 reaches the limit and is
// cut into 32 bands of 8.
SoftwareRenderer::SoftwareRenderer(int width, int height, const RendererOptions& options)
    : m_options(options),
      m_width(width),
      m_height(height),
      m_bandRows(static_cast<long long>(width) * height < kParallelPixels ? height : kBandRows),
      m_kernels(options.spans != nullptr ? options.spans : &FastestSpanKernels()),
      m_projection(width, height),
      m_bands(options.threads),
      m_rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
  D3DXMatrixIdentityInto(&m_world);
  if (options.reference) {
    m_referenceFrame = std::make_unique<Frame>(width, height);
  } else {
    // Every thread's scratch is made here, once: drawing a frame allocates nothing. A frame of one
    // band is drawn on the calling thread alone.
    m_scratch.resize(m_bandRows >= height ? 1 : m_bands.Threads());
    for (BandScratch& scratch : m_scratch) {
      // A row of four floats a pixel and three more to find a 16-byte boundary in.
      scratch.storage.resize(static_cast<std::size_t>(width) * 4 + 3);
      // Floats start on a multiple of 4 bytes, so rounding up to 16 skips at most 12 bytes, the
      // three spare floats. The pointer aims into storage, which must not be resized afterwards.
      const auto address = reinterpret_cast<std::uintptr_t>(scratch.storage.data());
      scratch.pixels = reinterpret_cast<simd::Float4*>((address + 15) & ~std::uintptr_t{15});
    }
  }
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

// Applies to quads drawn after it; those already collected were transformed when they were drawn.
HRESULT SoftwareRenderer::SetWorldTransform(const D3DXMATRIX* world, DWORD) {
  if (world == nullptr) return E_POINTER;
  m_world = *world;
  return S_OK;
}

// Nothing to reset here: BeginTitleFrame has emptied the list, and quads collected since then must
// stay.
HRESULT SoftwareRenderer::BeginTitleQuads() { return S_OK; }

HRESULT SoftwareRenderer::DrawQuadBuffer(QuadBuffer* quad) {
  if (quad == nullptr) return E_POINTER;
  // The record's reference is ours from here on, whatever happens below.
  auto buffer = ComPtr<IDirect3DVertexBuffer9>::Adopt(quad->vertexBuffer);
  if (quad->valid == 0 || !buffer) return S_OK;
  bool textured = false;
  // The check comes before the lock because it settles which vertex type the bytes are copied as.
  if (const HRESULT shape = CheckQuadRecord(*quad, &textured); FAILED(shape)) return shape;

  const UINT length = 4 * quad->stride;
  void* data = nullptr;
  const HRESULT locked = buffer->Lock(0, length, &data, 0);
  if (FAILED(locked)) return locked;
  // A lock that succeeds without giving a pointer is still undone before the call fails.
  if (data == nullptr) {
    buffer->Unlock();
    return D3DERR_INVALIDCALL;
  }
  ClipVertex corners[4];
  if (textured) {
    TitleVertex vertices[4];
    // The vertices are copied out so that the buffer is unlocked before the arithmetic and the
    // alignment of data does not matter.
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
    const ClippedPolygon polygon = ClipToNearPlane(corners[indices[0]], corners[indices[1]], corners[indices[2]]);
    if (polygon.count < 3) continue;
    ScreenVertex screen[4];
    for (int i = 0; i < polygon.count; ++i) screen[i] = m_projection.ToScreen(polygon.vertex[i]);
    // Clipping a triangle at one plane leaves up to four corners, drawn as a fan: 0 1 2, then 0 2
    // 3. One quad thus adds at most four triangles.
    for (int i = 1; i + 1 < polygon.count; ++i) {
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
  FinishFrameInto(m_rgba.data(), true);
  return m_rgba;
}

RECT SoftwareRenderer::PendingBounds() const {
  // The bounds start inside out, so that the first triangle sets all four sides and a frame
  // without triangles stays empty. Columns 10 to 20 and 15 to 40 join as 10 to 40.
  RECT bounds{Width(), Height(), 0, 0};
  for (const Triangle& triangle : m_triangles) {
    if (triangle.textured && !m_layer) continue;
    bounds.left = std::min<LONG>(bounds.left, triangle.screen.minX);
    bounds.top = std::min<LONG>(bounds.top, triangle.screen.minY);
    bounds.right = std::max<LONG>(bounds.right, triangle.screen.endX);
    bounds.bottom = std::max<LONG>(bounds.bottom, triangle.screen.endY);
  }
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return RECT{0, 0, 0, 0};
  return bounds;
}

void SoftwareRenderer::FinishFrameInto(std::uint8_t* target, bool whole) {
  bool anyTextured = false;
  for (const Triangle& triangle : m_triangles) anyTextured = anyTextured || triangle.textured;
  // Null when no triangle needs it or no layer is set; the bands then skip textured triangles.
  const TitleTexture* texture =
      anyTextured && m_layer ? m_layer->Texture(TextureForm{m_options.blend, m_options.filter}, m_bands) : nullptr;
  if (m_options.reference) {
    m_bands.ForEachBand(Height(), m_bandRows,
                        [&](int first, int end, unsigned) { DrawBandReference(first, end, texture); });
    // The frame is already in place then, and memcpy must not be given a range that overlaps
    // itself.
    if (target == m_rgba.data()) return;
    const std::size_t rowBytes = static_cast<std::size_t>(Width()) * 4;
    if (whole) {
      std::memcpy(target, m_rgba.data(), rowBytes * static_cast<std::size_t>(Height()));
      return;
    }
    const RECT bounds = PendingBounds();
    for (LONG y = bounds.top; y < bounds.bottom; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(bounds.left) * 4;
      std::memcpy(target + at, m_rgba.data() + at, static_cast<std::size_t>(bounds.right - bounds.left) * 4);
    }
    return;
  }
  // A texel stored as texelOne stands for 1, so the tint is scaled by 1 / texelOne and their
  // product is back in 0..1; vertex colour alone needs no scale.
  const double texelOne = m_options.blend == BlendSpace::kSrgb ? kByteTexelOne : kShortTexelOne;
  for (Triangle& triangle : m_triangles) {
    if (triangle.textured && texture != nullptr)
      triangle.planes.SetUp(triangle.screen, texture->width, texture->height, 1.0 / texelOne);
    else
      triangle.planes.SetUp(triangle.screen, 0, 0, 1.0);
  }
  m_backgroundRows.Prepare(m_background, m_options.blend, Width(), Height());
  // The worker number picks the scratch row, so threads running at once do not share one. The
  // lambda refers to locals of this call, so every band must be done before ForEachBand returns.
  m_bands.ForEachBand(Height(), m_bandRows, [&](int first, int end, unsigned worker) {
    DrawBand(first, end, texture, m_scratch[worker], target, whole);
  });
}

void SoftwareRenderer::DrawBand(int firstRow, int endRow, const TitleTexture* texture, BandScratch& scratch,
                                std::uint8_t* target, bool whole) {
  // Row by row, so that the row of floats stays in the core's nearest cache from the background's
  // fill through every span to the encoding.
  const std::size_t width = static_cast<std::size_t>(Width());
  simd::Float4* pixels = scratch.pixels;
  for (int y = firstRow; y < endRow; ++y) {
    std::uint8_t* row = target + static_cast<std::size_t>(y) * width * 4;
    // The columns the row's triangles can reach; the rest of the row is background alone.
    int begin = Width(), end = 0;
    // In a row 100 wide, triangles over columns 10 to 29 and 50 to 59 give begin 10 and end 60:
    // columns 0 to 9 and 60 to 99 are background bytes, and the gap at 30 to 49 goes through
    // floats with the rest.
    for (const Triangle& triangle : m_triangles) {
      if ((triangle.textured && texture == nullptr) || y < triangle.screen.minY || y >= triangle.screen.endY) continue;
      begin = std::min(begin, triangle.screen.minX);
      end = std::max(end, triangle.screen.endX);
    }
    if (begin >= end) {
      if (whole) m_backgroundRows.WriteBytes(y, 0, Width(), row);
      continue;
    }
    // Must come before the spans, which blend over these colours, and before encode, which may
    // overwrite the very pixels the background is read from.
    m_backgroundRows.FillColours(y, begin, end, pixels + begin);
    for (const Triangle& triangle : m_triangles) {
      if ((triangle.textured && texture == nullptr) || y < triangle.screen.minY || y >= triangle.screen.endY) continue;
      int spanBegin = 0, spanEnd = 0;
      if (CoveredSpan(triangle.screen, y, &spanBegin, &spanEnd))
        ShadeSpan(triangle, texture, y, spanBegin, spanEnd, pixels + spanBegin);
    }
    if (whole) m_backgroundRows.WriteBytes(y, 0, begin, row);
    m_kernels->encode(m_options.blend, pixels + begin, end - begin, row + begin * 4);
    if (whole) m_backgroundRows.WriteBytes(y, end, Width(), row);
  }
}

void SoftwareRenderer::ShadeSpan(const Triangle& triangle, const TitleTexture* texture, int y, int begin, int end,
                                 simd::Float4* out) const {
  // The start values are taken at column begin and the loops count from 0 there, so out must point
  // at that column too.
  const SpanStart start = StartOfSpan(triangle.planes, begin, y);
  const int count = end - begin;
  const bool perspective = triangle.planes.perspective;
  if (!triangle.textured) {
    // Perspective is asked first: the tint is then divided at each pixel, so no flat form exists
    // for it.
    if (perspective)
      ShadeColouredSpan<true, false>(start, count, out);
    else if (IsFlatTint(start))
      ShadeColouredSpan<false, true>(start, count, out);
    else
      ShadeColouredSpan<false, false>(start, count, out);
    return;
  }
  // Coloured spans have returned by now, and DrawBand skips textured triangles without a texture,
  // so the pointer is not null here.
  const bool straight = texture->form.filter == TextureFilter::kStraight;
  if (texture->form.space == BlendSpace::kSrgb) {
    const TexelRows<std::uint8_t> texels{texture->bytes.data(), texture->width, texture->height, texture->stride};
    m_kernels->bytes(start, texels, perspective, straight, count, out);
  } else {
    const TexelRows<std::uint16_t> texels{texture->shorts.data(), texture->width, texture->height, texture->stride};
    m_kernels->shorts(start, texels, perspective, straight, count, out);
  }
}

// Goes triangle by triangle rather than row by row, yet each pixel still meets the triangles in
// list order. The result goes to m_rgba, from where FinishFrameInto copies it to any other target.
void SoftwareRenderer::DrawBandReference(int firstRow, int endRow, const TitleTexture* texture) {
  Frame& frame = *m_referenceFrame;
  frame.FillBackground(m_background, m_options.blend, firstRow, endRow);
  for (const Triangle& triangle : m_triangles) {
    if (triangle.textured && texture == nullptr) continue;
    RasteriseRows(triangle.screen, firstRow, endRow, [&](int x, int y, const VertexAttributes& at) {
      const Rgbaf tint{static_cast<float>(at.r), static_cast<float>(at.g), static_cast<float>(at.b),
                       static_cast<float>(at.a)};
      const Rgbaf source = triangle.textured ? Modulate(SampleBilinear(*texture, at.u, at.v), tint) : tint;
      BlendOver(source, &frame.Row(y)[x]);
    });
  }
  frame.EncodeRows(m_options.blend, firstRow, endRow, m_rgba.data());
}

}  // namespace vesparo::refhost
