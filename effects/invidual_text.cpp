#include "effects/invidual_text.h"

#include "framework/background_plate.h"
#include "framework/progress.h"
#include "framework/scene_coordinates.h"
#include "framework/surface_pieces.h"
#include "framework/title_placement.h"
#include "framework/vertex_color.h"
#include "host/effect_codes.h"
#include "host/safe_arithmetic.h"

namespace {

// 2 pi, 1.4 and pi as the single-precision values the effect has always used.
constexpr float kFullTurn = 6.2831854820251465f;
constexpr float kGrowth = 1.399999976158142f;
constexpr double kPi = static_cast<double>(3.1415927410125732f);

struct RevealProperties {
  INT32 grow;
  INT32 turnAxis;
  INT32 spin;
};

RevealProperties ReadRevealProperties(const EffectParams* params) {
  return {FindProperty(params, property_key::kGrow, 0).value, FindProperty(params, property_key::kTurnAxis, 0).value,
          FindProperty(params, property_key::kSpin, 0).value};
}

// A full turn over the first fifth of the effect; at the limit the turn is over.
float TurnAngle(float p) {
  const float turn = static_cast<float>(static_cast<double>(p) * static_cast<double>(kFullTurn) * 5.0);
  return turn > kFullTurn ? kFullTurn : turn;
}

// Character i starts at span × i ÷ (n + 1) and is complete span ÷ n later; the result is limited to
// 1 and is not above 0 while the character has not started. A span of 0 (a very short effect) has no
// slices: before the start nothing has begun, and from time 0 on every character shows fully.
float LocalProgress(float span, double count, float revealed, float tf) {
  if (span == 0.0f) return tf < 0.0f ? 0.0f : 1.0f;
  const float startTime = static_cast<float>(static_cast<double>(span) * static_cast<double>(revealed) / (count + 1.0));
  const float sinceStart = tf - startTime;
  const float u = static_cast<float>(count * static_cast<double>(sinceStart) / static_cast<double>(span));
  return u > 1.0f ? 1.0f : u;
}

// 2.4 at the start of the slice, 1 at its end; 1 throughout without growth.
float GrowFactor(INT32 grow, float u) {
  if (grow == 0) return 1.0f;
  return static_cast<float>(1.0 + (1.0 - static_cast<double>(u)) * static_cast<double>(kGrowth));
}

// The slice's alpha, limited to 0..255; after textFadeOutStart every character fades out together.
int CharacterAlpha(float u, float p, float textFadeOutStart, double fadeOutLength) {
  if (textFadeOutStart < p) {
    return TruncToInt32(255.0 *
                        (1.0 - (static_cast<double>(p) - static_cast<double>(textFadeOutStart)) / fadeOutLength));
  }
  return static_cast<int>(ClampAlpha(TruncToInt32(static_cast<double>(u) * 255.0)));
}

void Append(D3DXMATRIX& world, const D3DXMATRIX& step) { D3DXMatrixMultiply(&world, &world, &step); }

}  // namespace

// A character's box in scene units.
struct CInvidualText::SceneBox {
  double x0, y0, x1, y1;
};

// What every character of one frame shares.
struct CInvidualText::RevealFrame {
  DeviceCell* deviceCell;
  IEffectRenderer* renderer;
  INT64 currentTime;
  float progress;
  float turn;
  RevealProperties properties;
  TitleSurfaceSize surface;
  SurfaceShift shift;
  RECT placed;
  float zoom;
  OutputSize size;
  float textFadeOutStart;
  double fadeOutLength;
};

HRESULT CInvidualText::DrawGlyphs(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                  float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                  const GlyphBoxList* glyphBoxes, float, float textFadeOutStart) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  RevealFrame frame{};
  frame.deviceCell = deviceCell;
  frame.renderer = renderer;
  frame.currentTime = currentTime;
  frame.properties = ReadRevealProperties(params);
  const float tf = static_cast<float>(currentTime);
  const float df = static_cast<float>(NonZeroDuration(duration));
  frame.progress = tf / df;
  frame.turn = TurnAngle(frame.progress);
  frame.surface = AskTitleSurfaceSize(renderer);
  frame.shift = AskSurfaceShift(renderer, frame.surface);
  renderer->BeginTitleFrame();
  renderer->BeginTitleQuads();

  const RECT& start = params->startRect;
  frame.placed = PlaceTitleRect(this, frame.progress, start, params);
  frame.zoom = PlacedZoom(frame.placed, start);
  frame.size = Size();
  DrawPlate(renderer, &frame.size, deviceCell, plateFadeInEnd, plateFadeOutStart, frame.progress, params, frame.placed,
            frame.properties.spin);

  // The characters appear over the part of the effect before the common fade-out.
  frame.textFadeOutStart = textFadeOutStart;
  frame.fadeOutLength = 1.0 - static_cast<double>(textFadeOutStart);
  const float span = static_cast<float>(TruncToInt64(frame.fadeOutLength * static_cast<double>(df)));
  if (glyphBoxes == nullptr || glyphBoxes->empty()) return S_OK;

  const double count = static_cast<double>(glyphBoxes->size());
  float revealed = 0.0f;
  for (const GlyphBox& box : *glyphBoxes) {
    const float u = LocalProgress(span, count, revealed, tf);
    // A character not yet started leaves the counter alone, so every later one has the same start
    // and is not started either.
    if (u <= 0.0f) break;
    DrawCharacter(frame, box, u);
    revealed += 1.0f;
  }
  return S_OK;
}

void CInvidualText::DrawCharacter(const RevealFrame& frame, const GlyphBox& box, float u) {
  const INT32 xL = SurfaceToFrame(box.left, frame.shift.x, m_scale, frame.placed.left);
  const INT32 xR = SurfaceToFrame(box.right, frame.shift.x, m_scale, frame.placed.left);
  const INT32 yT = SurfaceToFrame(box.top, frame.shift.y, m_scale, frame.placed.top);
  const INT32 yB = SurfaceToFrame(box.bottom, frame.shift.y, m_scale, frame.placed.top);
  const SceneBox scene{PixelColumnToSceneX(xL, frame.size), PixelRowToSceneY(yT, frame.size),
                       PixelColumnToSceneX(xR, frame.size), PixelRowToSceneY(yB, frame.size)};
  // The first character drawn sets the half height that every later one keeps; at time 0 each one
  // sets it from itself.
  if (m_charHalfHeight == 0.0f || frame.currentTime == 0)
    m_charHalfHeight = static_cast<float>(0.5 * (scene.y0 - scene.y1));

  SetFiniteWorldTransform(frame.renderer, CharacterWorld(frame, scene, GrowFactor(frame.properties.grow, u)));
  QuadBuffer quad = BuildBoxQuad(frame.deviceCell, box, frame.surface,
                                 CharacterAlpha(u, frame.progress, frame.textFadeOutStart, frame.fadeOutLength));
  frame.renderer->DrawQuadBuffer(&quad);
}

// Grow and size, turn about the character's centre, move to its place, then zoom and spin about the
// frame centre. The width carries the growth twice.
D3DXMATRIX CInvidualText::CharacterWorld(const RevealFrame& frame, const SceneBox& scene, float grow) const {
  const double half = static_cast<double>(m_charHalfHeight);
  const double growth = static_cast<double>(grow);
  const double surfaceWidth = static_cast<double>(frame.surface.width);
  const double surfaceHeight = static_cast<double>(frame.surface.height);
  D3DXMATRIX world, step;
  D3DXMatrixScaling(&world, static_cast<float>(growth * (half * growth) * surfaceWidth / surfaceHeight),
                    static_cast<float>(half * growth), 1.0f);
  if (frame.turn < kFullTurn) {
    if (frame.properties.turnAxis == turn_axis::kX) Append(world, *D3DXMatrixRotationX(&step, frame.turn));
    if (frame.properties.turnAxis == turn_axis::kY) Append(world, *D3DXMatrixRotationY(&step, frame.turn));
    if (frame.properties.turnAxis == turn_axis::kZ) Append(world, *D3DXMatrixRotationZ(&step, frame.turn));
  }
  Append(world, *D3DXMatrixTranslation(&step, static_cast<float>(scene.x0 + 0.5 * (scene.x1 - scene.x0)),
                                       static_cast<float>(scene.y0 + (scene.y1 - scene.y0) * 0.5), kTitlePlaneZ));
  if (frame.zoom != 1.0f) Append(world, *D3DXMatrixScaling(&step, frame.zoom, frame.zoom, 1.0f));
  if (frame.properties.spin != 0) {
    const float angle = static_cast<float>(static_cast<double>(frame.progress) * 360.0 * kPi / 180.0);
    Append(world, *D3DXMatrixRotationZ(&step, angle));
  }
  return world;
}
