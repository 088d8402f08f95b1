// The title's alpha envelope: a rise over [0, fadeInEnd), full alpha up to fadeOutStart, then a
// linear fall that reaches 0 at progress 1 (and goes below 0 past it; the quad builders clamp).
#pragma once

int EnvelopeAlpha(float progress, float fadeInEnd, float fadeOutStart);
