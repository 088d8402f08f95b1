// Sine and cosine computed with plain IEEE double operations only, so that Linux and 32-bit Windows
// (whose maths libraries differ in their last bits) produce the same matrices bit for bit.
// Range reduction by pi/2 in three parts, then the classic minimax kernels on [-pi/4, pi/4].
#pragma once

#include <cmath>
#include <cstdint>

namespace vesparo {

namespace trig_detail {

inline double SinKernel(double r) {
  const double z = r * r;
  const double poly =
      -1.66666666666666324348e-01 +
      z * (8.33333333332248946124e-03 +
           z * (-1.98412698298579493134e-04 +
                z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
  return r + r * z * poly;
}

inline double CosKernel(double r) {
  const double z = r * r;
  const double poly =
      4.16666666666666019037e-02 +
      z * (-1.38888888888741095749e-03 +
           z * (2.48015872894767294178e-05 +
                z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
  return 1.0 - 0.5 * z + z * z * poly;
}

// x = quadrant * pi/2 + reduced, |reduced| <= about pi/4.
inline void ReduceQuarterTurns(double x, std::int64_t& quadrant, double& reduced) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
  constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
  constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
  const double n = std::nearbyint(x * kTwoOverPi);
  reduced = ((x - n * kPiOver2Part1) - n * kPiOver2Part2) - n * kPiOver2Part3;
  // Only the quadrant's two low bits matter; fmod keeps the conversion in range for any finite n.
  quadrant = static_cast<std::int64_t>(std::fmod(n, 4.0));
  if (quadrant < 0) quadrant += 4;
}

}  // namespace trig_detail

inline double DeterministicSin(double x) {
  if (!std::isfinite(x)) return std::nan("");
  std::int64_t quadrant = 0;
  double r = 0.0;
  trig_detail::ReduceQuarterTurns(x, quadrant, r);
  switch (quadrant) {
    case 0: return trig_detail::SinKernel(r);
    case 1: return trig_detail::CosKernel(r);
    case 2: return -trig_detail::SinKernel(r);
    default: return -trig_detail::CosKernel(r);
  }
}

inline double DeterministicCos(double x) {
  if (!std::isfinite(x)) return std::nan("");
  std::int64_t quadrant = 0;
  double r = 0.0;
  trig_detail::ReduceQuarterTurns(x, quadrant, r);
  switch (quadrant) {
    case 0: return trig_detail::CosKernel(r);
    case 1: return -trig_detail::SinKernel(r);
    case 2: return -trig_detail::CosKernel(r);
    default: return trig_detail::SinKernel(r);
  }
}

}  // namespace vesparo
