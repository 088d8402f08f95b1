/*
 * Checks the matrix builders, their product and the portable sine and cosine against plain
 * numbers. A matrix is either compared element by element, or Transform sends a point through it
 * and ExpectPoint compares where the point lands, which pins the row-vector convention and the
 * order of a product as a caller meets them. The rotations share one parameterised test, whose
 * table gives for each axis the function, a point and that point's place after a quarter turn. The
 * tests share no state, so each can run alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/d3dx_matrix.h"

namespace {

struct Point {
  float x, y, z;
};

// Multiplies the row vector (x, y, z, 1) by m, so the fourth row is added as the translation. The
// fourth column is left out and nothing is divided by w, which suits only matrices whose fourth
// column is 0, 0, 0, 1.
Point Transform(const D3DXMATRIX& m, Point p) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// The tolerance is needed because the float nearest pi/2 is not exactly a quarter turn: its cosine
// is about -4e-8 rather than 0.
void ExpectPoint(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(D3DXMatrix, TranslationOfZeroIsTheIdentity) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 0, 0, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << r << c;
}

TEST(D3DXMatrix, TranslationSitsInTheFourthRow) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 1.5f, -2.0f, 3.0f);
  EXPECT_EQ(m.m[3][0], 1.5f);
  EXPECT_EQ(m.m[3][1], -2.0f);
  EXPECT_EQ(m.m[3][2], 3.0f);
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[0][3], 0.0f);
}

TEST(D3DXMatrix, ScalingIsDiagonal) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, 2.0f, 3.0f, 4.0f);
  const float diagonal[4] = {2.0f, 3.0f, 4.0f, 1.0f};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? diagonal[r] : 0.0f);
}

// Multiply(out = M1, M1, M2) applies M1 first, then M2: scale then move differs from move then scale.
TEST(D3DXMatrix, MultiplyInPlaceAppliesTheFirstMatrixFirst) {
  D3DXMATRIX m, t;
  D3DXMatrixScaling(&m, 2.0f, 2.0f, 1.0f);
  D3DXMatrixTranslation(&t, 1.0f, 0.0f, 0.0f);
  // The output is also the first input, so the product must not overwrite elements it still has to
  // read. The point (1, 1) is scaled to (2, 2), then moved to (3, 2).
  D3DXMatrixMultiply(&m, &m, &t);
  ExpectPoint(Transform(m, {1.0f, 1.0f, 0.0f}), {3.0f, 2.0f, 0.0f});

  D3DXMATRIX other;
  D3DXMatrixTranslation(&other, 1.0f, 0.0f, 0.0f);
  D3DXMATRIX s;
  D3DXMatrixScaling(&s, 2.0f, 2.0f, 1.0f);
  // The opposite order moves (1, 1) to (2, 1) first, and the scale then doubles the move as well,
  // giving (4, 2).
  D3DXMatrixMultiply(&other, &other, &s);
  ExpectPoint(Transform(other, {1.0f, 1.0f, 0.0f}), {4.0f, 2.0f, 0.0f});
}

TEST(D3DXMatrix, MultiplyIntoTheSecondArgumentAlsoWorks) {
  D3DXMATRIX s, t;
  D3DXMatrixScaling(&s, 2.0f, 2.0f, 1.0f);
  D3DXMatrixTranslation(&t, 1.0f, 0.0f, 0.0f);
  // Here the output overlaps the right-hand factor instead, and the answer must equal that of the
  // scale-then-move product above.
  D3DXMatrixMultiply(&t, &s, &t);
  ExpectPoint(Transform(t, {1.0f, 1.0f, 0.0f}), {3.0f, 2.0f, 0.0f});
}

struct RotationCase {
  const char* name;
  D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
  Point from;
  Point quarterTurn;  // where a quarter turn (pi/2) takes it
};

class D3DXRotation : public ::testing::TestWithParam<RotationCase> {};

// Row vectors: a positive angle turns y towards z about x, z towards x about y, x towards y about z.
TEST_P(D3DXRotation, QuarterTurnHasTheDefinedSigns) {
  const RotationCase& c = GetParam();
  D3DXMATRIX m;
  c.rotate(&m, 1.5707964f);
  ExpectPoint(Transform(m, c.from), c.quarterTurn);
  EXPECT_EQ(m.m[3][3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Axes, D3DXRotation,
                         ::testing::Values(RotationCase{"X", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
                                           RotationCase{"Y", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
                                           RotationCase{"Z", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(D3DXMatrix, RotationElementsMatchTheirDefinitions) {
  // At 0.7 the sine (about 0.644) and the cosine (about 0.765) differ and neither is 0 or 1, so a
  // swapped element or a wrong sign shows.
  const float a = 0.7f;
  const float c = std::cos(a), s = std::sin(a);
  D3DXMATRIX x, y, z;
  D3DXMatrixRotationX(&x, a);
  D3DXMatrixRotationY(&y, a);
  D3DXMatrixRotationZ(&z, a);
  EXPECT_FLOAT_EQ(x.m[1][1], c);
  EXPECT_FLOAT_EQ(x.m[1][2], s);
  EXPECT_FLOAT_EQ(x.m[2][1], -s);
  EXPECT_FLOAT_EQ(x.m[2][2], c);
  EXPECT_EQ(x.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(y.m[0][0], c);
  EXPECT_FLOAT_EQ(y.m[0][2], -s);
  EXPECT_FLOAT_EQ(y.m[2][0], s);
  EXPECT_FLOAT_EQ(y.m[2][2], c);
  EXPECT_EQ(y.m[1][1], 1.0f);
  EXPECT_FLOAT_EQ(z.m[0][0], c);
  EXPECT_FLOAT_EQ(z.m[0][1], s);
  EXPECT_FLOAT_EQ(z.m[1][0], -s);
  EXPECT_FLOAT_EQ(z.m[1][1], c);
  EXPECT_EQ(z.m[2][2], 1.0f);
}

// The portable sine and cosine agree with the maths library to well below a float's precision,
// across the angles the effects produce and far beyond.
TEST(DeterministicTrig, AgreesWithTheMathsLibrary) {
  for (double x = -200.0; x <= 200.0; x += 0.0137) {
    EXPECT_NEAR(vesparo::DeterministicSin(x), std::sin(x), 1e-14) << x;
    EXPECT_NEAR(vesparo::DeterministicCos(x), std::cos(x), 1e-14) << x;
  }
  EXPECT_EQ(static_cast<float>(vesparo::DeterministicCos(0.0)), 1.0f);
  EXPECT_EQ(static_cast<float>(vesparo::DeterministicSin(0.0)), 0.0f);
  // An angle that is infinite or not a number has no sine or cosine, and the answer must be NaN
  // rather than some ordinary value.
  EXPECT_TRUE(std::isnan(vesparo::DeterministicSin(INFINITY)));
  EXPECT_TRUE(std::isnan(vesparo::DeterministicCos(NAN)));
}

// 6 pi in single precision: three full turns come to rest upright.
TEST(DeterministicTrig, ThreeTurnsInSinglePrecisionComeToRestUpright) {
  D3DXMATRIX m;
  // The float lies about 4.8e-8 above 6 pi, so the sine is about that size and not 0, hence the
  // tolerance on that element.
  D3DXMatrixRotationZ(&m, 18.84955596923828f);
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  EXPECT_NEAR(m.m[0][1], 0.0f, 1e-6f);
}

}  // namespace
