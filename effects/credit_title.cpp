#include "effects/credit_title.h"

#include <algorithm>
#include <new>

#include "framework/surface_pieces.h"
#include "framework/background_plate.h"
#include "framework/progress.h"
#include "host/safe_arithmetic.h"
#include "framework/scene_coordinates.h"
#include "framework/title_placement.h"

namespace {

// The single-precision 1.6 of the fade bands, as a band is that many mean line heights.
constexpr float kFadeBandLines = 1.6f;

// The alpha of a line by its top yT, or a value <= 0 when the line is not drawn: fading in over
// the band above the bottom edge, out over the band below the top edge (half a mean line height
// past it), the bottom rule first.
int LineAlpha(INT32 yT, INT32 frameHeight, INT32 lineHeight, INT32 fadeBand, INT32 lowerEdge) {
  if (yT > lowerEdge) {
    if (yT > frameHeight) return 0;
    const double intoBand = static_cast<double>(yT) - static_cast<double>(lowerEdge);
    const double band = static_cast<double>(frameHeight) - static_cast<double>(lowerEdge);
    return TruncToInt32((1.0 - intoBand / band) * 255.0);
  }
  if (yT >= fadeBand) return 255;
  // fadeBand is 0 only when the mean line height is: a line above the top then gives -inf or NaN,
  // both of which come out <= 0.
  const double alpha =
      (static_cast<double>(lineHeight) * 0.5 + static_cast<double>(yT)) * 255.0 / static_cast<double>(fadeBand);
  return std::min(TruncToInt32(alpha), 255);
}

}  // namespace

CCreditTitle::CCreditTitle(INT32 width, INT32 height, float scale) : CBaseTitle(width, height, scale) {}

CCreditTitle::~CCreditTitle() = default;

HRESULT CCreditTitle::DrawRollUp(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                 float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                 const GlyphBoxList* glyphBoxes, float, float) {
  const float progress = TimeRatio(currentTime, NonZeroDuration(duration));
  return DrawCreditRoll(deviceCell, progress, plateFadeInEnd, plateFadeOutStart, params, glyphBoxes, renderer);
}

HRESULT CCreditTitle::DrawRollDown(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   const GlyphBoxList* glyphBoxes, float, float) {
  const double ratio = static_cast<double>(currentTime) / static_cast<double>(NonZeroDuration(duration));
  const float progress = static_cast<float>(1.0 - ratio);
  return DrawCreditRoll(deviceCell, progress, plateFadeInEnd, plateFadeOutStart, params, glyphBoxes, renderer);
}

void CCreditTitle::AppendLine(std::list<GlyphBox>* lines, const GlyphBox& line) {
  if (!m_spareLines.empty()) {
    m_spareLines.front() = line;
    lines->splice(lines->end(), m_spareLines, m_spareLines.begin());
    return;
  }
  try {
    lines->push_back(line);
  } catch (const std::bad_alloc&) {
    // Out of memory: the roll shows the lines it has.
  }
}

void CCreditTitle::BuildLineList(const GlyphBoxList* glyphBoxes, std::list<GlyphBox>* lines) {
  if (glyphBoxes == nullptr || lines == nullptr || glyphBoxes->empty()) return;
  GlyphBox pending = glyphBoxes->front();
  INT32 previousRight = pending.right;
  for (const GlyphBox& box : *glyphBoxes) {
    if (box.top != pending.top) {
      pending.right = previousRight;
      AppendLine(lines, pending);
      pending = box;
    }
    pending.bottom = std::max(pending.bottom, box.bottom);
    previousRight = box.right;
  }
  pending.right = previousRight;
  AppendLine(lines, pending);
}

HRESULT CCreditTitle::DrawCreditRoll(DeviceCell* deviceCell, float p, float plateFadeInEnd, float plateFadeOutStart,
                                     const EffectParams* params, const GlyphBoxList* glyphBoxes,
                                     IEffectRenderer* renderer) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr || glyphBoxes == nullptr) return E_FAIL;
  renderer->BeginTitleFrame();
  renderer->BeginTitleQuads();

  if (p <= 0.0f || m_lines.empty()) {
    m_spareLines.splice(m_spareLines.end(), m_lines);
    BuildLineList(glyphBoxes, &m_lines);
  }
  const TitleSurfaceSize surface = AskTitleSurfaceSize(renderer);
  const SurfaceShift shift = AskSurfaceShift(renderer, surface);

  const RECT& start = params->startRect;
  const RECT placed = PlaceTitleRect(this, p, start, params);
  const INT32 placedHeight = WrapSubInt32(placed.bottom, placed.top);
  const float zoom = PlacedZoom(placed, start);

  // The surface's height in frame pixels; at p = 0 its top sits at the frame's bottom edge, at
  // p = 1 its bottom at the top edge.
  const double surfaceFrameHeight = static_cast<double>(surface.height) / static_cast<double>(m_scale);
  const INT32 scrollY = TruncToInt32(static_cast<double>(m_height) -
                                     static_cast<double>(p) * (surfaceFrameHeight + static_cast<double>(m_height)));

  const OutputSize size = Size();
  const RECT plate = {placed.left, scrollY, placed.right, WrapAddInt32(scrollY, placedHeight)};
  DrawPlate(renderer, &size, deviceCell, plateFadeInEnd, plateFadeOutStart, p, params, plate, 0);
  if (m_lines.empty()) return S_OK;

  const INT32 lineHeight = TruncToInt32(surfaceFrameHeight / static_cast<double>(m_lines.size()));
  const INT32 fadeBand = TruncToInt32(static_cast<double>(lineHeight) * static_cast<double>(kFadeBandLines));
  const INT32 lowerEdge = WrapSubInt32(m_height, fadeBand);
  const double aspectOfSurface = static_cast<double>(surface.width) / static_cast<double>(surface.height);

  for (const GlyphBox& line : m_lines) {
    const INT32 xL = SurfaceToFrame(line.left, shift.x, m_scale, placed.left);
    const INT32 xR = SurfaceToFrame(line.right, shift.x, m_scale, placed.left);
    const INT32 yT = WrapAddInt32(SurfaceToFrame(line.top, shift.y, m_scale, 0), scrollY);
    const INT32 yB = WrapAddInt32(SurfaceToFrame(line.bottom, shift.y, m_scale, 0), scrollY);

    const int alpha = LineAlpha(yT, m_height, lineHeight, fadeBand, lowerEdge);
    if (alpha <= 0) continue;

    const double sx0 = PixelColumnToSceneX(xL, size);
    const double sx1 = PixelColumnToSceneX(xR, size);
    const double sy0 = PixelRowToSceneY(yT, size);
    const double sy1 = PixelRowToSceneY(yB, size);
    if (m_lineHalfHeight == 0.0f || p == 0.0f) m_lineHalfHeight = static_cast<float>((sy0 - sy1) * 0.5);

    D3DXMATRIX world, step;
    D3DXMatrixScaling(&world, static_cast<float>(aspectOfSurface * static_cast<double>(m_lineHalfHeight)),
                      m_lineHalfHeight, 1.0f);
    D3DXMatrixTranslation(&step, static_cast<float>(sx0 + (sx1 - sx0) * 0.5),
                          static_cast<float>(sy0 + (sy1 - sy0) * 0.5), kTitlePlaneZ);
    D3DXMatrixMultiply(&world, &world, &step);
    if (zoom != 1.0f) {
      // Scales about the frame centre, positions included.
      D3DXMatrixScaling(&step, zoom, zoom, 1.0f);
      D3DXMatrixMultiply(&world, &world, &step);
    }
    SetFiniteWorldTransform(renderer, world);
    QuadBuffer quad = BuildBoxQuad(deviceCell, line, surface, alpha);
    renderer->DrawQuadBuffer(&quad);
  }
  return S_OK;
}
