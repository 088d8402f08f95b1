/*
 * Draws the title at rest or at a horizontal offset that depends on the effect's progress. Each of
 * the four public operations passes DrawSlide a small rule, which receives the progress and the
 * placed rectangle and returns that rectangle or a sideways copy of it. DrawSlide does the checks
 * and the placement, runs the rule, and hands the result to DrawSlideFrame, which draws the plate
 * and then the title from that one rectangle, so the two cannot drift apart. Nothing here is kept
 * between frames: the rules read m_width and m_scale, and a frame can be drawn for any time in any
 * order.
 */
#include "effects/slide_title.h"

#include "framework/centred_title.h"
#include "framework/envelope.h"
#include "framework/frame_start.h"
#include "framework/progress.h"
#include "host/safe_arithmetic.h"
#include "framework/title_placement.h"
#include "framework/title_surface_size.h"

namespace {

// The rectangle moved sideways so that its left edge is newLeft; the width stays.
RECT WithLeftEdge(const RECT& rect, INT32 newLeft) {
  // The width comes from the old rectangle, so both edges move by the same amount: left 100 and
  // right 500 moved to -150 gives right 250.
  return {newLeft, rect.top, WrapAddInt32(newLeft, WrapSubInt32(rect.right, rect.left)), rect.bottom};
}

// How far into the fade-out the title is: 0 at fadeOutStart, 1 at progress 1.
float FadeOutPosition(float progress, float fadeOutStart) {
  // With fadeOutStart 0.8, progress 0.9 gives 0.5. The result is not limited: it is below 0 before
  // fadeOutStart and above 1 past progress 1, so the callers test the progress first.
  return static_cast<float>(1.0 - (1.0 - static_cast<double>(progress)) / (1.0 - static_cast<double>(fadeOutStart)));
}

}  // namespace

// Dividing by m_scale turns surface pixels into output pixels, the unit of the rectangles: a
// surface 1200 wide at scale 2 gives 600. The renderer is asked on each call, so the rules call
// this only once they know that the title is moving.
INT32 CSlideTitle::TitleWidth(IEffectRenderer* renderer) const {
  const UINT width = AskTitleSurfaceSize(renderer).width;
  return TruncToInt32(static_cast<double>(width) / static_cast<double>(m_scale));
}

// What the four operations share: the checks, progress and placement, then the operation's rule
// for the left edge (it returns the rectangle unchanged when the rule does not apply).
template <class LeftEdgeRule>
HRESULT CSlideTitle::DrawSlide(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                               float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                               float textFadeInEnd, float textFadeOutStart, LeftEdgeRule rule) {
  // These checks must stay ahead of the rule and the placement, which use the renderer and params.
  if (deviceCell == nullptr || renderer == nullptr || params == nullptr) return E_FAIL;
  const float p = EffectProgress(currentTime, duration);
  // The rule works on this frame's placement, not on startRect, so the slide starts or ends
  // wherever PlaceTitleRect puts the title at progress p.
  const RECT rect = rule(p, PlaceTitleRect(this, p, params->startRect, params));
  return DrawSlideFrame(deviceCell, p, plateFadeInEnd, plateFadeOutStart, renderer, textFadeInEnd, textFadeOutStart,
                        params, rect);
}

HRESULT CSlideTitle::DrawSlideInLeft(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                     float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                     float textFadeInEnd, float textFadeOutStart) {
  return DrawSlide(deviceCell, currentTime, duration, plateFadeInEnd, plateFadeOutStart, renderer, params,
                   textFadeInEnd, textFadeOutStart, [&](float p, const RECT& rect) {
                     // The share of the slide already done: 0 at progress 0, 1 at textFadeInEnd.
                     const float t =
                         static_cast<float>(static_cast<double>(p) * (1.0 / static_cast<double>(textFadeInEnd)));
                     // Written as a negation so that a t that is not a number also leaves the
                     // title in place. That happens at progress 0 with a textFadeInEnd of 0, where
                     // 0 is multiplied by infinity.
                     if (!(t < 1.0f)) return rect;
                     // With left 100 and width 400, t = 0 gives -400, just outside the frame, t =
                     // 0.5 gives 500 × 0.5 - 400 = -150, and t = 1 would give 100, so the title
                     // reaches its place without a jump.
                     const double width = TitleWidth(renderer);
                     return WithLeftEdge(
                         rect, TruncToInt32((static_cast<double>(rect.left) + width) * static_cast<double>(t) - width));
                   });
}

HRESULT CSlideTitle::DrawSlideInRight(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                      float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                      float textFadeInEnd, float textFadeOutStart) {
  return DrawSlide(
      deviceCell, currentTime, duration, plateFadeInEnd, plateFadeOutStart, renderer, params, textFadeInEnd,
      textFadeOutStart, [&](float p, const RECT& rect) {
        // The share of the slide still to go, the reverse of t in DrawSlideInLeft: 1 at progress
        // 0, 0 at textFadeInEnd.
        const float u = static_cast<float>(1.0 - static_cast<double>(p) * (1.0 / static_cast<double>(textFadeInEnd)));
        // The negation again sends a value that is not a number to the resting place.
        if (!(u > 0.0f)) return rect;
        // With a frame 1920 wide and left 100, u = 1 shifts by 1820, which puts the left edge on
        // the frame's right edge; u = 0.5 shifts by 910, to 1010.
        const INT32 shift =
            TruncToInt32(static_cast<double>(u) * (static_cast<double>(m_width) - static_cast<double>(rect.left)));
        return WithLeftEdge(rect, WrapAddInt32(rect.left, shift));
      });
}

HRESULT CSlideTitle::DrawSlideOutLeft(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                      float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                      float textFadeInEnd, float textFadeOutStart) {
  return DrawSlide(deviceCell, currentTime, duration, plateFadeInEnd, plateFadeOutStart, renderer, params,
                   textFadeInEnd, textFadeOutStart, [&](float p, const RECT& rect) {
                     // At exactly textFadeOutStart the title is still at rest, and a progress that
                     // is not a number never moves it.
                     if (!(p > textFadeOutStart)) return rect;
                     const double t = FadeOutPosition(p, textFadeOutStart);
                     const double left = rect.left;
                     // With left 100 and width 400, t = 0.5 gives 100 - 500 × 0.5 = -150 and t = 1
                     // gives -400, where the right edge touches the frame's left edge.
                     return WithLeftEdge(rect, TruncToInt32(left - (left + TitleWidth(renderer)) * t));
                   });
}

HRESULT CSlideTitle::DrawSlideOutRight(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                       float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                       float textFadeInEnd, float textFadeOutStart) {
  return DrawSlide(deviceCell, currentTime, duration, plateFadeInEnd, plateFadeOutStart, renderer, params,
                   textFadeInEnd, textFadeOutStart, [&](float p, const RECT& rect) {
                     if (!(p > textFadeOutStart)) return rect;
                     // With a frame 1920 wide and left 100, t = 0.5 gives 100 + 0.5 × 2020 = 1110
                     // and t = 1 gives 2120.
                     const double t = FadeOutPosition(p, textFadeOutStart);
                     const double left = rect.left;
                     // The distance is frame width + L, not frame width - L: the edge ends at width + 2 L.
                     return WithLeftEdge(rect, TruncToInt32(left + t * (static_cast<double>(m_width) + left)));
                   });
}

HRESULT CSlideTitle::DrawSlideFrame(DeviceCell* deviceCell, float progress, float plateFadeInEnd,
                                    float plateFadeOutStart, IEffectRenderer* renderer, float textFadeInEnd,
                                    float textFadeOutStart, const EffectParams* params, const RECT& rect) {
  if (renderer == nullptr) return E_FAIL;  // reachable only by a direct call; the operations check first
  // The plate has to come before the title, which is drawn over it.
  BeginFrameWithPlate(renderer, Size(), deviceCell, plateFadeInEnd, plateFadeOutStart, progress, params, rect);
  // The half height serves as the scale on both axes, so a slide changes the title's position but
  // not its proportions.
  const CentredRect centre = CentreOfRect(rect, Size());
  const CentredTitleTransform transform = {centre.halfHeight, centre.halfHeight, false, 0.0f,
                                           centre.centreX,    centre.centreY};
  // The alpha uses the same two limits as the slide rules, so the title fades while it moves.
  DrawCentredTitle(deviceCell, renderer, EnvelopeAlpha(progress, textFadeInEnd, textFadeOutStart), transform);
  return S_OK;
}
