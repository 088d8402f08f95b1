/*
 * Draws one frame of a title that fades in and out, optionally narrowed by a wipe or squeeze. Draw
 * turns the time into progress, places the rectangle, begins the frame with its plate, and only
 * then adds the title, so that the title lies over the plate. The wipe mode property decides
 * between the full quad and a partial one, whose width follows a fraction taken from the opening
 * or the closing stretch.
 */
#include "effects/fade_in_fade_out_normal.h"

#include "framework/envelope.h"
#include "framework/frame_start.h"
#include "framework/progress.h"
#include "framework/quad_builders.h"
#include "framework/title_placement.h"
#include "host/effect_codes.h"

namespace {

// Grows from 0 to 1 over [0, fadeInEnd].
float OpeningFraction(float progress, float fadeInEnd) {
  // With fadeInEnd 0.25, progress 0.125 gives 0.5, and from 0.25 onwards the result is held at 1.
  const float r = static_cast<float>(static_cast<double>(progress) / static_cast<double>(fadeInEnd));
  return r > 1.0f ? 1.0f : r;
}

// Grows from 0 to 1 over the last stretch of the same length, [1 - fadeInEnd, 1].
float ClosingFraction(float progress, float fadeInEnd) {
  // The fade-in length is mirrored to the end: fadeInEnd 0.25 puts the start at 0.75, so progress
  // 0.7 gives 0 and 0.875 gives 0.5.
  const float closingStart = static_cast<float>(1.0 - static_cast<double>(fadeInEnd));
  if (progress < closingStart) return 0.0f;
  const float r =
      static_cast<float>((static_cast<double>(progress) - closingStart) / (1.0 - static_cast<double>(closingStart)));
  return r > 1.0f ? 1.0f : r;
}

}  // namespace

HRESULT CFadeInFadeOutNormal::Draw(DeviceCell* deviceCell, INT64 currentTime, INT64 duration, float plateFadeInEnd,
                                   float plateFadeOutStart, IEffectRenderer* renderer, const EffectParams* params,
                                   float textFadeInEnd, float textFadeOutStart) {
  if (renderer == nullptr || params == nullptr) return E_FAIL;
  const float progress = EffectProgress(currentTime, duration);
  const RECT rect = PlaceTitleRect(this, progress, params->startRect, params);
  BeginFrameWithPlate(renderer, Size(), deviceCell, plateFadeInEnd, plateFadeOutStart, progress, params, rect);

  const INT32 mode = FindProperty(params, property_key::kWipeMode, 0).value;
  // The fade applies in the wipe and squeeze modes as well, so there the title changes in opacity
  // and width together.
  const int alpha = EnvelopeAlpha(progress, textFadeInEnd, textFadeOutStart);
  if (mode <= 0) return DrawFullTitle(deviceCell, renderer, this, alpha, rect, params);

  const bool opens = mode == wipe_mode::kWipeIn || mode == wipe_mode::kSqueezeIn;
  float fraction = opens ? OpeningFraction(progress, textFadeInEnd) : ClosingFraction(progress, textFadeInEnd);
  // The closing fraction grows while the title has to shrink, so it is reversed: before the
  // closing stretch 0 becomes the full width, and a quarter of the way through it 0.75 of the
  // width is left.
  if (mode == wipe_mode::kWipeOut || mode == wipe_mode::kSqueezeOut)
    fraction = static_cast<float>(1.0 - static_cast<double>(fraction));
  // Wipes cut the texture with the quad; squeezes fit the whole texture into it.
  const float uExtent = mode == wipe_mode::kWipeIn || mode == wipe_mode::kWipeOut ? fraction : 1.0f;
  return DrawPartialTitle(deviceCell, renderer, this, alpha, rect, fraction, uExtent, params);
}

HRESULT CFadeInFadeOutNormal::DrawFullTitle(DeviceCell* deviceCell, IEffectRenderer* renderer, const CBaseTitle* effect,
                                            int alpha, const RECT& rect, const EffectParams* params) {
  if (deviceCell == nullptr || renderer == nullptr || effect == nullptr || params == nullptr) return E_FAIL;
  // The quad is built from rect, which already holds the final position, so the world transform
  // must add nothing to it.
  SetIdentityWorld(renderer);
  const OutputSize size = effect->Size();
  QuadBuffer title = BuildTitleQuad(&size, alpha, deviceCell, rect, 1.0f, 1.0f, 0.0f, 0.0f);
  renderer->DrawQuadBuffer(&title);
  return S_OK;
}

HRESULT CFadeInFadeOutNormal::DrawPartialTitle(DeviceCell* deviceCell, IEffectRenderer* renderer,
                                               const CBaseTitle* effect, int alpha, const RECT& rect,
                                               float widthFraction, float uExtent, const EffectParams* params) {
  if (deviceCell == nullptr || renderer == nullptr || effect == nullptr || params == nullptr) return E_FAIL;
  SetIdentityWorld(renderer);
  const OutputSize size = effect->Size();
  // At widthFraction 0.5, a uExtent of 0.5 shows the left half of the texture at its normal scale,
  // while a uExtent of 1 presses the whole texture into half the width.
  QuadBuffer title = BuildTitleQuadUV(&size, alpha, deviceCell, rect, widthFraction, uExtent, 1.0f, 0.0f, 0.0f);
  renderer->DrawQuadBuffer(&title);
  return S_OK;
}
