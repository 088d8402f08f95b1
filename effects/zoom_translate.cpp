/*
 * Draws the title at a size that overshoots during the fade-in and then settles. Both public
 * operations reduce the time to a progress value and pass it to DrawZoom, which derives alpha,
 * placement, plate and size from that value alone. Reversing the progress is therefore enough to
 * play the effect backwards, and no state is kept between frames.
 */
#include "effects/zoom_translate.h"

#include "framework/centred_title.h"
#include "framework/envelope.h"
#include "framework/frame_start.h"
#include "framework/title_placement.h"
#include "host/effect_codes.h"

namespace {

// Single-precision constants, widened where they are used.
constexpr float kOvershoot = 1.2f;
// Size lost per fade-in time after the peak. It is tied to the other two constants: 1.2 - 0.4 ×
// (1.5 - 1) = 1.0, so settling ends exactly at full size. Changing one alone makes the title jump
// there.
constexpr float kSettleRate = 0.4f;
constexpr double kSettleSpan = 1.5;

// duration below 1 counts as 1.
double ClampedDuration(INT64 duration) { return static_cast<double>(duration < 1 ? 1 : duration); }

}  // namespace

HRESULT CZoomTranslate::DrawZoomIn(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   float textFadeInEnd, float textFadeOutStart) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  // The quotient is formed in double, and only the result is rounded to float.
  const float p = static_cast<float>(static_cast<double>(currentTime) / ClampedDuration(duration));
  return DrawZoom(p, deviceCell, plateFadeInEnd, plateFadeOutStart, renderer, params, textFadeInEnd, textFadeOutStart);
}

HRESULT CZoomTranslate::DrawZoomOut(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                    float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                    float textFadeInEnd, float textFadeOutStart) {
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  // Only the difference is rounded to float.
  const float p = static_cast<float>(1.0 - static_cast<double>(currentTime) / ClampedDuration(duration));
  // At a quarter of the duration p is 0.75. Plate, placement and fades all see the reversed value,
  // so textFadeInEnd governs the end of this effect.
  return DrawZoom(p, deviceCell, plateFadeInEnd, plateFadeOutStart, renderer, params, textFadeInEnd, textFadeOutStart);
}

HRESULT CZoomTranslate::DrawZoom(float p, DeviceCell* deviceCell, float plateFadeInEnd, float plateFadeOutStart,
                                 IEffectRenderer* renderer, const EffectParams* params, float textFadeInEnd,
                                 float textFadeOutStart) {
  if (renderer == nullptr) return E_FAIL;  // reachable only by a direct call; the operations check first
  const int alpha = EnvelopeAlpha(p, textFadeInEnd, textFadeOutStart);
  INT32 startSize = FindProperty(params, property_key::kZoomStartSize, 0).value;
  // The lookup's fallback of 0 ends up here too, so a missing, zero or negative size selects the
  // default.
  if (startSize <= 0) startSize = kDefaultZoomStartSize;
  const float start = static_cast<float>(startSize / static_cast<double>(kZoomSizeUnit));
  // A direct call may pass null params, so startRect is read only when there are any.
  const RECT rect = PlaceTitleRect(this, p, params != nullptr ? params->startRect : RECT{}, params);
  BeginFrameWithPlate(renderer, Size(), deviceCell, plateFadeInEnd, plateFadeOutStart, p, params, rect);

  const CentredRect centre = CentreOfRect(rect, Size());
  float h = centre.halfHeight;
  const double fadeInEnd = textFadeInEnd;
  // Strict comparisons: a progress that is not a number is never zoomed.
  if (alpha >= 1 && p < textFadeInEnd) {
    // The growth follows alpha, not progress: from a start of 0.35, alpha 102 gives 0.35 + 0.4 ×
    // 0.85 = 0.69, and alpha 255 gives 1.2.
    const double s = start + (alpha / 255.0) * (static_cast<double>(kOvershoot) - start);
    h = static_cast<float>(static_cast<double>(static_cast<float>(s)) * h);
  } else if (static_cast<double>(p) < kSettleSpan * fadeInEnd) {
    // The settling follows progress, because alpha no longer changes with the size here: with a
    // fade-in end of 0.2, progress 0.25 gives 1.2 - 0.05 × 0.4 / 0.2 = 1.1, and 0.3 gives 1.0.
    const double s = static_cast<double>(kOvershoot) -
                     (static_cast<double>(p) - fadeInEnd) * static_cast<double>(kSettleRate) / fadeInEnd;
    h = static_cast<float>(static_cast<double>(static_cast<float>(s)) * h);
  }
  // One value scales both axes, so the proportions stay the same.
  DrawCentredTitle(deviceCell, renderer, alpha, {h, h, false, 0.0f, centre.centreX, centre.centreY});
  return S_OK;
}
