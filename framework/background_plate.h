// The coloured plate behind a title: plain or a two-tone gradient, with an optional drop shadow,
// fading or wiping in and out with its own envelope, and optionally turning about the frame centre.
#pragma once

#include "framework/device_cell.h"
#include "framework/output_size.h"
#include "host/effect_codes.h"
#include "host/effect_params.h"
#include "host/host_interfaces.h"

// The plate's alpha and width fraction at progress p for one envelope kind. Within the effect the
// alpha follows the host's plate alpha whatever its value; past the end (p above 1) the fall is
// limited to 0..255.
struct PlateEnvelope {
  int alpha;
  float widthFraction;
};
PlateEnvelope PlateEnvelopeAt(UINT32 envelopeKind, INT32 plateAlpha, float plateFadeInEnd, float plateFadeOutStart,
                              float progress);

// The four corner colours (vertex order) for a gradient kind at alpha a: opaque corners carry the
// low 8 bits of a, faint ones those of a ÷ 16 (truncated toward zero).
struct PlateCorners {
  std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};
PlateCorners PlateCornerColors(UINT32 gradientKind, int alpha, COLORREF plateColor);

// Draws the shadow (if any) and the plate over rect; with rotatePlate nonzero the plate, not its
// shadow, turns once over the effect about the frame centre. E_POINTER for a missing argument and
// E_FAIL for plate style 0, both before any renderer call; else the plate's DrawQuadBuffer result.
HRESULT DrawPlate(IEffectRenderer* renderer, const OutputSize* outputSize, DeviceCell* deviceCell, float plateFadeInEnd,
                  float plateFadeOutStart, float progress, const EffectParams* params, const RECT& rect,
                  INT32 rotatePlate);
