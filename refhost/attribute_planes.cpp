/*
 * Turns the corner values of a triangle into linear functions of frame position, which StartOfSpan
 * later evaluates per row. SetUp picks what to interpolate, samples it at the three corners into
 * the shared scratch array q, and lets PlaneThrough solve for origin and steps. Whether the
 * corners share one 1/w decides if the results still need a division per pixel.
 */
#include "refhost/attribute_planes.h"

namespace vesparo::refhost {

namespace {

// The plane through (x_i, y_i, q_i) as origin + stepX × x + stepY × y.
void PlaneThrough(const ScreenTriangle& t, const double q[3], double (&plane)[3]) {
  const ScreenVertex* v = t.vertex;
  const double x1 = v[1].x - v[0].x, y1 = v[1].y - v[0].y;
  const double x2 = v[2].x - v[0].x, y2 = v[2].y - v[0].y;
  const double q1 = q[1] - q[0], q2 = q[2] - q[0];
  // Zero when the corners lie on one line; the steps then stay zero and the plane holds the first
  // corner's value. Corners (0,0), (4,0), (0,2) with values 1, 3, 5 give determinant 8, stepX 0.5
  // and stepY 2.
  const double determinant = x1 * y2 - x2 * y1;
  double stepX = 0.0, stepY = 0.0;
  if (determinant != 0.0) {
    stepX = (q1 * y2 - q2 * y1) / determinant;
    stepY = (q2 * x1 - q1 * x2) / determinant;
  }
  // Exactly flat values stay exactly flat.
  if (q1 == 0.0 && q2 == 0.0) stepX = stepY = 0.0;
  // Moves the origin from the first corner to frame position (0, 0), so that absolute coordinates
  // can be put in.
  plane[0] = q[0] - stepX * v[0].x - stepY * v[0].y;
  plane[1] = stepX;
  plane[2] = stepY;
}

}  // namespace

void AttributePlanes::SetUp(const ScreenTriangle& t, int textureWidth, int textureHeight, double tintScale) {
  const ScreenVertex* v = t.vertex;
  perspective = !(v[0].inverseW == v[1].inverseW && v[1].inverseW == v[2].inverseW);
  double q[3];
  auto plane = [&](auto value, double(&out)[3]) {
    for (int i = 0; i < 3; ++i) q[i] = value(v[i]);
    PlaneThrough(t, q, out);
  };
  if (perspective) {
    plane([](const ScreenVertex& s) { return s.attributesOverW.u; }, coordinate[0]);
    plane([](const ScreenVertex& s) { return s.attributesOverW.v; }, coordinate[1]);
    plane([](const ScreenVertex& s) { return s.inverseW; }, coordinate[2]);
    plane([&](const ScreenVertex& s) { return s.attributesOverW.r * tintScale; }, tint[0]);
    plane([&](const ScreenVertex& s) { return s.attributesOverW.g * tintScale; }, tint[1]);
    plane([&](const ScreenVertex& s) { return s.attributesOverW.b * tintScale; }, tint[2]);
    plane([&](const ScreenVertex& s) { return s.attributesOverW.a * tintScale; }, tint[3]);
    return;
  }
  // All corners have this w, so multiplying by it undoes their division once, here. With a width
  // of 64, u = 0.5 becomes 31.5, halfway between the centres of texels 31 and 32.
  const double w = 1.0 / v[0].inverseW;
  plane([&](const ScreenVertex& s) { return s.attributesOverW.u * w * textureWidth - 0.5; }, coordinate[0]);
  plane([&](const ScreenVertex& s) { return s.attributesOverW.v * w * textureHeight - 0.5; }, coordinate[1]);
  plane([](const ScreenVertex& s) { return s.inverseW; }, coordinate[2]);
  plane([&](const ScreenVertex& s) { return s.attributesOverW.r * w * tintScale; }, tint[0]);
  plane([&](const ScreenVertex& s) { return s.attributesOverW.g * w * tintScale; }, tint[1]);
  plane([&](const ScreenVertex& s) { return s.attributesOverW.b * w * tintScale; }, tint[2]);
  plane([&](const ScreenVertex& s) { return s.attributesOverW.a * w * tintScale; }, tint[3]);
}

}  // namespace vesparo::refhost
