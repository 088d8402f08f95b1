// Sine and cosine computed with plain IEEE double operations only, so that Linux and 32-bit Windows
// (whose maths libraries differ in their last bits) produce the same matrices bit for bit. Every
// finite angle is reduced exactly by quarter turns (quarter_turn_reduction.h), then the classic
// minimax kernels on [-pi/4, pi/4] give a result within an ulp, inside [-1, 1] for any angle.
#pragma once

#include <cmath>

#include "host/quarter_turn_reduction.h"

namespace vesparo {

namespace trig_detail {

// sin(r + tail) and cos(r + tail) for |r| <= pi/4 and |tail| below half an ulp of r: the classic
// minimax polynomials, with the tail's first-order part.
inline double SinKernel(double r, double tail) {
  const double z = r * r;
  const double poly =
      -1.66666666666666324348e-01 +
      z * (8.33333333332248946124e-03 +
           z * (-1.98412698298579493134e-04 +
                z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
  return r + (r * z * poly + (tail - 0.5 * z * tail));
}

inline double CosKernel(double r, double tail) {
  const double z = r * r;
  const double poly =
      4.16666666666666019037e-02 +
      z * (-1.38888888888741095749e-03 +
           z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 +
                                                  z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
  // 1 - z/2 with its rounding error carried, so that the result keeps its last bit near pi/4.
  const double halfZ = 0.5 * z;
  const double w = 1.0 - halfZ;
  return w + (((1.0 - w) - halfZ) + (z * z * poly - r * tail));
}

}  // namespace trig_detail

struct SineCosine {
  double sine;
  double cosine;
};

// Both from one reduction, as the rotation matrices need them; NaN for an infinite or NaN angle.
inline SineCosine DeterministicSinCos(double x) {
  if (!std::isfinite(x)) return {std::nan(""), std::nan("")};
  const trig_detail::QuarterTurns turns = trig_detail::ReduceQuarterTurns(x);
  const double sine = trig_detail::SinKernel(turns.high, turns.low);
  const double cosine = trig_detail::CosKernel(turns.high, turns.low);
  switch (turns.quadrant) {
    case 0: return {sine, cosine};
    case 1: return {cosine, -sine};
    case 2: return {-sine, -cosine};
    default: return {-cosine, sine};
  }
}

inline double DeterministicSin(double x) { return DeterministicSinCos(x).sine; }
inline double DeterministicCos(double x) { return DeterministicSinCos(x).cosine; }

}  // namespace vesparo
