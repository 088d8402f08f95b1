/*
 * Draws the coloured plate behind a title, with an optional shadow. DrawPlate splits the style
 * into an envelope kind, a gradient kind and a shadow kind: PlateEnvelopeAt turns the first and
 * the progress into an alpha and a width fraction, and PlateCornerColors turns that alpha and the
 * second into four corner colours. The shadow is drawn first, so that the plate covers it, and the
 * plate may then be turned about the frame centre.
 */
#include "framework/background_plate.h"

#include "framework/quad_builders.h"
#include "host/colorref.h"
#include "host/safe_arithmetic.h"
#include "framework/vertex_color.h"

namespace {

// Added to all four edges, so the shadow keeps the plate's size.
constexpr LONG kShadowOffset = 10;

constexpr double kPi = 3.14159265358979323846;

int RiseAlpha(INT32 plateAlpha, float fi, float p) {
  // With a plate alpha of 200 and fi 0.2, progress 0.05 gives 50. The limits below matter for a
  // progress under 0, which would give a negative alpha.
  int a = TruncToInt32(static_cast<double>(p) * plateAlpha / static_cast<double>(fi));
  if (a > plateAlpha) a = plateAlpha;
  if (a < 0) a = 0;
  return a;
}

// Past the end of the effect (p above 1) the fall heads below 0; it is limited to 0..255 there, so
// that a plate that should be gone never wraps back to nearly opaque. Within the effect the host's
// alpha is used as it is.
int FallAlpha(INT32 plateAlpha, float fo, float p) {
  // With a plate alpha of 200 and fo 0.8, progress 0.9 gives 100.
  const int a = TruncToInt32((1.0 - static_cast<double>(p)) * plateAlpha / (1.0 - static_cast<double>(fo)));
  return p > 1.0f ? static_cast<int>(ClampAlpha(a)) : a;
}

}  // namespace

PlateEnvelope PlateEnvelopeAt(UINT32 envelopeKind, INT32 plateAlpha, float fi, float fo, float p) {
  // The plate's own alpha at full width is the starting point, and each kind overrides only its
  // own phases. A kind that matches none of the tests stays like this for the whole effect.
  PlateEnvelope envelope{plateAlpha, 1.0f};
  const bool rises = envelopeKind == plate_envelope::kFadeInOut || envelopeKind == plate_envelope::kFadeInWipeOut;
  const bool falls = envelopeKind == plate_envelope::kFadeInOut || envelopeKind == plate_envelope::kWipeInFadeOut;
  if (rises && p < fi) envelope.alpha = RiseAlpha(plateAlpha, fi, p);
  // Runs after the rise, so where the two phases overlap the fall decides.
  if (falls && p > fo) envelope.alpha = FallAlpha(plateAlpha, fo, p);
  // The wipe-in changes the width only; alpha stays at plateAlpha until the fall begins at fo.
  if (envelopeKind == plate_envelope::kWipeInFadeOut && p <= fi) {
    const float s = static_cast<float>(static_cast<double>(p) / static_cast<double>(fi));
    envelope.widthFraction = s > 1.0f ? 1.0f : s;
  }
  if (envelopeKind == plate_envelope::kFadeInWipeOut && p >= fo) {
    // The wipe ends at progress 0.98, before the effect does.
    const float s =
        static_cast<float>((static_cast<double>(0.98f) - static_cast<double>(p)) / (1.0 - static_cast<double>(fo)));
    // With fo 0.8, progress 0.89 gives 0.09 / 0.2 = 0.45. From 0.98 on the quotient is 0 or
    // negative, and the limit keeps the width at 0.
    envelope.widthFraction = s < 0.0f ? 0.0f : s;
  }
  return envelope;
}

PlateCorners PlateCornerColors(UINT32 gradientKind, int alpha, COLORREF plateColor) {
  const std::uint32_t rgb = ColorrefToRgb(plateColor);
  const std::uint32_t opaque = ColorWithLowAlphaBits(alpha, rgb);
  // The weak end has a sixteenth of the alpha, in whole numbers: 200 gives 12, and anything from 0
  // to 15 gives 0. As it derives from the enveloped alpha, it fades along with the strong end.
  const std::uint32_t faint = ColorWithLowAlphaBits(alpha / 16, rgb);
  switch (gradientKind) {
    case plate_gradient::kOpaqueLeft: return {opaque, faint, opaque, faint};
    case plate_gradient::kOpaqueRight: return {faint, opaque, faint, opaque};
    case plate_gradient::kOpaqueTop: return {opaque, opaque, faint, faint};
    case plate_gradient::kOpaqueBottom: return {faint, faint, opaque, opaque};
    // Any other gradient kind gives a plate of one even colour.
    default: return {opaque, opaque, opaque, opaque};
  }
}

HRESULT DrawPlate(IEffectRenderer* renderer, const OutputSize* outputSize, DeviceCell* deviceCell, float plateFadeInEnd,
                  float plateFadeOutStart, float progress, const EffectParams* params, const RECT& rect,
                  INT32 rotatePlate) {
  if (renderer == nullptr || outputSize == nullptr || deviceCell == nullptr || params == nullptr) return E_POINTER;
  // Style 0 means no plate. Nothing has been drawn at this point, and CInvidualText::DrawGlyphs
  // ignores the result and goes on with its characters.
  if (params->plateStyle == 0) return E_FAIL;

  const PlateEnvelope envelope = PlateEnvelopeAt(PlateEnvelopeKind(params->plateStyle), params->plateAlpha,
                                                 plateFadeInEnd, plateFadeOutStart, progress);
  const PlateCorners corners =
      PlateCornerColors(PlateGradientKind(params->plateStyle), envelope.alpha, params->plateColor);

  D3DXMATRIX world;
  // A translation by zero is the identity matrix, used as it is for the shadow and for a plate
  // that does not turn.
  D3DXMatrixTranslation(&world, 0.0f, 0.0f, 0.0f);

  const UINT32 shadowKind = PlateShadowKind(params->plateStyle);
  // Any other shadow kind draws no shadow.
  if (shadowKind == plate_shadow::kBlack || shadowKind == plate_shadow::kWhite) {
    const std::uint32_t shadow = shadowKind == plate_shadow::kBlack ? 0xFF000000u : 0xFFFFFFFFu;
    const RECT shadowRect = {WrapAddInt32(rect.left, kShadowOffset), WrapAddInt32(rect.top, kShadowOffset),
                             WrapAddInt32(rect.right, kShadowOffset), WrapAddInt32(rect.bottom, kShadowOffset)};
    // Set before the turn is multiplied in, so the shadow stays unturned when the plate rotates.
    // It shares the plate's width fraction, so both wipe together.
    renderer->SetWorldTransform(&world, 0);
    QuadBuffer shadowQuad =
        BuildColorQuad(outputSize, deviceCell, shadowRect, shadow, shadow, shadow, shadow, envelope.widthFraction);
    renderer->DrawQuadBuffer(&shadowQuad);
  }

  if (rotatePlate != 0) {
    // About the scene origin, the frame centre: one full turn over the effect.
    const float angle = static_cast<float>(2.0 * kPi * static_cast<double>(progress));
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    D3DXMatrixMultiply(&world, &world, &turn);
  }
  // Needed even without a turn, because the transform has not been set yet when there is no
  // shadow.
  renderer->SetWorldTransform(&world, 0);
  QuadBuffer plate = BuildColorQuad(outputSize, deviceCell, rect, corners.topLeft, corners.topRight, corners.bottomLeft,
                                    corners.bottomRight, envelope.widthFraction);
  // Only the plate's own result is returned; that of the shadow is dropped.
  return renderer->DrawQuadBuffer(&plate);
}
