#include "effects/invidual_text.h"

#include "framework/surface_pieces.h"
#include "framework/background_plate.h"
#include "framework/progress.h"
#include "host/effect_codes.h"
#include "host/safe_arithmetic.h"
#include "framework/scene_coordinates.h"
#include "framework/title_placement.h"

namespace {

// 2 pi, 1.4 and pi as the single-precision values the effect has always used.
constexpr float kFullTurn = 6.2831854820251465f;
constexpr float kGrowth = 1.399999976158142f;
constexpr double kPi = static_cast<double>(3.1415927410125732f);

void Append(D3DXMATRIX& world, const D3DXMATRIX& step) { D3DXMatrixMultiply(&world, &world, &step); }

}  // namespace

HRESULT CInvidualText::DrawGlyphs(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                  float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                  const GlyphBoxList* glyphBoxes, float, float textFadeOutStart) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  const INT32 grow = FindProperty(params, property_key::kGrow, 0).value;
  const INT32 turnAxis = FindProperty(params, property_key::kTurnAxis, 0).value;
  const INT32 spin = FindProperty(params, property_key::kSpin, 0).value;

  const float tf = static_cast<float>(currentTime);
  const float df = static_cast<float>(NonZeroDuration(duration));
  const float p = tf / df;

  // A full turn over the first fifth of the effect; at the limit the turn is over.
  float turn = static_cast<float>(static_cast<double>(p) * static_cast<double>(kFullTurn) * 5.0);
  if (turn > kFullTurn) turn = kFullTurn;

  const TitleSurfaceSize surface = AskTitleSurfaceSize(renderer);
  const SurfaceShift shift = AskSurfaceShift(renderer, surface);
  renderer->BeginTitleFrame();
  renderer->BeginTitleQuads();

  const RECT& start = params->startRect;
  const RECT placed = PlaceTitleRect(this, p, start, params);
  const float zoom = PlacedZoom(placed, start);
  const OutputSize size = Size();
  DrawPlate(renderer, &size, deviceCell, plateFadeInEnd, plateFadeOutStart, p, params, placed, spin);

  // The characters appear over the part of the effect before the common fade-out.
  const double fadeOutLength = 1.0 - static_cast<double>(textFadeOutStart);
  const float span = static_cast<float>(TruncToInt64(fadeOutLength * static_cast<double>(df)));
  if (glyphBoxes == nullptr || glyphBoxes->empty()) return S_OK;

  const double count = static_cast<double>(glyphBoxes->size());
  const double surfaceWidth = static_cast<double>(surface.width);
  const double surfaceHeight = static_cast<double>(surface.height);
  float revealed = 0.0f;
  for (const GlyphBox& box : *glyphBoxes) {
    // Character i starts at span × i ÷ (n + 1) and is complete span ÷ n later. A span of 0 (a very
    // short effect) has no slices: every character shows fully.
    float u = 1.0f;
    if (span != 0.0f) {
      const float startTime = static_cast<float>(static_cast<double>(span) * static_cast<double>(revealed) /
                                                 (count + 1.0));
      const float sinceStart = tf - startTime;
      u = static_cast<float>(count * static_cast<double>(sinceStart) / static_cast<double>(span));
    }
    // A character not yet started leaves the counter alone, so every later one has the same start
    // and is not started either.
    if (u <= 0.0f) break;
    if (u > 1.0f) u = 1.0f;

    const INT32 xL = SurfaceToFrame(box.left, shift.x, m_scale, placed.left);
    const INT32 xR = SurfaceToFrame(box.right, shift.x, m_scale, placed.left);
    const INT32 yT = SurfaceToFrame(box.top, shift.y, m_scale, placed.top);
    const INT32 yB = SurfaceToFrame(box.bottom, shift.y, m_scale, placed.top);
    const double sx0 = PixelColumnToSceneX(xL, size);
    const double sx1 = PixelColumnToSceneX(xR, size);
    const double sy0 = PixelRowToSceneY(yT, size);
    const double sy1 = PixelRowToSceneY(yB, size);

    float g = 1.0f;
    if (grow != 0) g = static_cast<float>(1.0 + (1.0 - static_cast<double>(u)) * static_cast<double>(kGrowth));
    if (m_charHalfHeight == 0.0f || currentTime == 0) m_charHalfHeight = static_cast<float>(0.5 * (sy0 - sy1));

    // Grow and size, turn about the character's centre, move to its place, then zoom and spin
    // about the frame centre. The width carries the growth twice.
    const double half = static_cast<double>(m_charHalfHeight);
    const double growth = static_cast<double>(g);
    D3DXMATRIX world, step;
    D3DXMatrixScaling(&world, static_cast<float>(growth * (half * growth) * surfaceWidth / surfaceHeight),
                      static_cast<float>(half * growth), 1.0f);
    if (turn < kFullTurn) {
      if (turnAxis == turn_axis::kX) Append(world, *D3DXMatrixRotationX(&step, turn));
      if (turnAxis == turn_axis::kY) Append(world, *D3DXMatrixRotationY(&step, turn));
      if (turnAxis == turn_axis::kZ) Append(world, *D3DXMatrixRotationZ(&step, turn));
    }
    Append(world, *D3DXMatrixTranslation(&step, static_cast<float>(sx0 + 0.5 * (sx1 - sx0)),
                                         static_cast<float>(sy0 + (sy1 - sy0) * 0.5), kTitlePlaneZ));
    if (zoom != 1.0f) Append(world, *D3DXMatrixScaling(&step, zoom, zoom, 1.0f));
    if (spin != 0) {
      const float angle = static_cast<float>(static_cast<double>(p) * 360.0 * kPi / 180.0);
      Append(world, *D3DXMatrixRotationZ(&step, angle));
    }
    SetFiniteWorldTransform(renderer, world);

    int alpha = TruncToInt32(static_cast<double>(u) * 255.0);
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    if (textFadeOutStart < p) {
      alpha = TruncToInt32(255.0 * (1.0 - (static_cast<double>(p) - static_cast<double>(textFadeOutStart)) /
                                             fadeOutLength));
    }
    revealed += 1.0f;
    QuadBuffer quad = BuildBoxQuad(deviceCell, box, surface, alpha);
    renderer->DrawQuadBuffer(&quad);
  }
  return S_OK;
}
