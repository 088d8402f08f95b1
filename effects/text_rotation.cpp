/*
 * Draws one title frame in which size, offset and angle all follow from the title's alpha, so the
 * movement keeps step with the fade without a clock of its own. The public operations only choose
 * a Motion; DrawFrame checks the arguments, works out progress, alpha and placement, draws the
 * plate, then adjusts a resting transform and draws the title with it. No state is kept between
 * frames.
 */
#include "effects/text_rotation.h"

#include "framework/centred_title.h"
#include "framework/envelope.h"
#include "framework/frame_start.h"
#include "framework/progress.h"
#include "framework/title_placement.h"

namespace {

// Single-precision constants, widened where they are used.
constexpr float kSmallestSize = 0.2f;
// Has to add up to 1 with kSmallestSize, or the title would change size abruptly when a spin ends.
constexpr float kSizeRange = 0.8f;
// A fraction of the title's half height.
constexpr float kSquashShift = 0.4f;
constexpr float kThreeTurns = 18.84955596923828f;  // 6 pi: alpha 255 leaves the title upright

// 0.2 at alpha 0, 1.0 at alpha 255.
double SizeAt(int alpha) {
  // Alpha 102 gives 0.2 + 0.8 × 102 / 255 = 0.52. The product is already a double, so the division
  // keeps its fraction.
  return static_cast<double>(kSmallestSize) + static_cast<double>(kSizeRange) * alpha / 255.0;
}

}  // namespace

HRESULT CTextRotation::DrawSpinIn(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                  float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                  float textFadeInEnd, float textFadeOutStart) {
  return DrawFrame(Motion::kSpinIn, deviceCell, currentTime, duration, plateFadeInEnd, plateFadeOutStart, renderer,
                   params, textFadeInEnd, textFadeOutStart);
}

HRESULT CTextRotation::DrawSpinOut(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   float textFadeInEnd, float textFadeOutStart) {
  return DrawFrame(Motion::kSpinOut, deviceCell, currentTime, duration, plateFadeInEnd, plateFadeOutStart, renderer,
                   params, textFadeInEnd, textFadeOutStart);
}

// Any nonzero value of above selects the upper band.
HRESULT CTextRotation::DrawSquash(INT32 above, DeviceCell* deviceCell, INT64 currentTime, INT64 duration,
                                  float plateFadeInEnd, float plateFadeOutStart, IEffectRenderer* renderer,
                                  const EffectParams* params, float textFadeInEnd, float textFadeOutStart) {
  return DrawFrame(above != 0 ? Motion::kSquashAbove : Motion::kSquashBelow, deviceCell, currentTime, duration,
                   plateFadeInEnd, plateFadeOutStart, renderer, params, textFadeInEnd, textFadeOutStart);
}

HRESULT CTextRotation::DrawFrame(Motion motion, DeviceCell* deviceCell, INT64 currentTime, INT64 duration,
                                 float plateFadeInEnd, float plateFadeOutStart, IEffectRenderer* renderer,
                                 const EffectParams* params, float textFadeInEnd, float textFadeOutStart) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  const float p = EffectProgress(currentTime, duration);
  // One alpha serves both the movement and the drawing below; working it out twice with different
  // limits would separate them.
  const int alpha = EnvelopeAlpha(p, textFadeInEnd, textFadeOutStart);
  const RECT rect = PlaceTitleRect(this, p, params->startRect, params);
  BeginFrameWithPlate(renderer, Size(), deviceCell, plateFadeInEnd, plateFadeOutStart, p, params, rect);

  const CentredRect centre = CentreOfRect(rect, Size());
  const double h = centre.halfHeight;
  // The resting state: full size, upright and centred. The branches below change only what
  // differs, so a spin outside its fade draws exactly this.
  CentredTitleTransform transform = {centre.halfHeight, centre.halfHeight, false, 0.0f, centre.centreX, centre.centreY};
  // No progress test is needed here: at alpha 255 the size is 1 and the shift 0, so the squash
  // ends by itself and applies to both fades.
  if (motion == Motion::kSquashAbove || motion == Motion::kSquashBelow) {
    transform.scaleY = static_cast<float>(SizeAt(alpha) * h);
    // Alpha 102 gives 0.6 × 0.4 = 0.24 of the half height. Together with the 0.52 from SizeAt the
    // band reaches 0.76 of the half height, so it stays inside the full title's area.
    const double shift = (1.0 - alpha / 255.0) * static_cast<double>(kSquashShift) * h;
    const double cy = centre.centreY;
    transform.centreY = static_cast<float>(motion == Motion::kSquashAbove ? cy + shift : cy - shift);
  } else {
    // Strict comparisons: a progress that is not a number never spins.
    const bool spins = alpha >= 1 && (motion == Motion::kSpinIn ? p < textFadeInEnd : p > textFadeOutStart);
    // Outside its own fade a spin operation leaves the title at rest, so DrawSpinIn still fades
    // out, but without turning.
    if (spins) {
      const float scale = static_cast<float>(SizeAt(alpha) * h);
      transform.scaleX = scale;
      transform.scaleY = scale;
      transform.turns = true;
      // Alpha 85 is one full turn and alpha 255 three, which looks the same as no turn, so nothing
      // jumps where the spin meets the rest. In a fade-out alpha falls, so the angle runs back
      // towards 0.
      transform.angle = static_cast<float>(alpha * static_cast<double>(kThreeTurns) / 255.0);
    }
  }
  DrawCentredTitle(deviceCell, renderer, alpha, transform);
  return S_OK;
}
