/*
 * Draws a title that is stretched sideways while it fades in or out. Both entry points reduce the
 * time to a progress value and pass it to DrawWide with a direction flag. DrawWide places the
 * title, works out the extra width for that moment and moves both edges of the rectangle outwards.
 * The plate and then the title are drawn from that same rectangle, so they stretch together.
 */
#include "effects/horizonal_wide.h"

#include "framework/background_plate.h"
#include "framework/envelope.h"
#include "framework/frame_start.h"
#include "framework/progress.h"
#include "framework/quad_builders.h"
#include "host/safe_arithmetic.h"
#include "framework/title_placement.h"

namespace {

// This share is added on each side: a start rectangle 400 wide gains up to 120 at the left and 120
// at the right, 640 in all.
constexpr float kWidenShare = 0.3f;

float WideProgress(INT64 currentTime, INT64 duration) { return TimeRatio(currentTime, NonZeroDuration(duration)); }

// p × (1 / divisor), rounded to float and at most 1.
float RampUpToOne(double p, double divisor) {
  // Limited at the upper end only, a negative p stays negative; DrawWide therefore uses the
  // closing ramp only once progress has passed textFadeOutStart.
  const float r = static_cast<float>(p * (1.0 / divisor));
  return r > 1.0f ? 1.0f : r;
}

}  // namespace

HRESULT CHorizonalWide::DrawWideIn(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   float textFadeInEnd, float textFadeOutStart) {
  return DrawWide(1, deviceCell, WideProgress(currentTime, duration), plateFadeInEnd, plateFadeOutStart, textFadeInEnd,
                  textFadeOutStart, renderer, params);
}

HRESULT CHorizonalWide::DrawWideOut(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                    float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                    float textFadeInEnd, float textFadeOutStart) {
  return DrawWide(0, deviceCell, WideProgress(currentTime, duration), plateFadeInEnd, plateFadeOutStart, textFadeInEnd,
                  textFadeOutStart, renderer, params);
}

HRESULT CHorizonalWide::DrawWide(INT32 stretchIn, DeviceCell* deviceCell, float progress, float plateFadeInEnd,
                                 float plateFadeOutStart, float textFadeInEnd, float textFadeOutStart,
                                 IEffectRenderer* renderer, const EffectParams* params) {
  // Tested before the first renderer call, so a refused frame is never begun.
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  renderer->BeginTitleFrame();
  renderer->BeginTitleQuads();
  SetIdentityWorld(renderer);

  RECT rect = PlaceTitleRect(this, progress, params->startRect, params);
  // From the start rectangle, even when placement moves or resizes the title.
  const INT32 widenBy =
      TruncToInt32(static_cast<double>(WrapSubInt32(params->startRect.right, params->startRect.left)) * kWidenShare);
  const double p = progress, fi = textFadeInEnd, fo = textFadeOutStart;
  const float w = RampUpToOne(p, fi);
  const int alpha = EnvelopeAlpha(progress, textFadeInEnd, textFadeOutStart);

  double stretch = 0.0;
  if (stretchIn != 0) {
    // With widenBy 120 and textFadeInEnd 0.25, progress 0.125 gives w 0.5 and a stretch of 60, so
    // edges placed at 100 and 500 move to 40 and 560. Once w reaches 1 the title keeps its placed
    // width.
    stretch = (1.0 - static_cast<double>(w)) * widenBy;
  } else if (progress > textFadeOutStart) {
    // Divided by the length of the hold, not of the fall: the stretch ends at 0.6 × widenBy
    // with the usual bounds.
    stretch = widenBy * static_cast<double>(RampUpToOne(p - fo, fo - fi));
  }
  // Both edges move by the same amount, which keeps the title centred where placement put it,
  // apart from the truncation to whole pixels.
  rect.left = TruncToInt32(rect.left - stretch);
  rect.right = TruncToInt32(rect.right + stretch);

  const OutputSize size = Size();
  // Comes before the title quad so that the text ends up on top of the plate.
  DrawPlate(renderer, &size, deviceCell, plateFadeInEnd, plateFadeOutStart, progress, params, rect, 0);
  QuadBuffer title = BuildTitleQuad(&size, alpha, deviceCell, rect, 1.0f, 1.0f, 0.0f, 0.0f);
  renderer->DrawQuadBuffer(&title);
  return S_OK;
}
