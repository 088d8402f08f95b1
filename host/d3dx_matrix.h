// The D3DX matrix routines that the effects compose world matrices with: row-major 4x4 floats used
// with row vectors, so a point is transformed as (x, y, z, 1) times the matrix and the translation
// sits in the fourth row. Each routine writes its first argument and returns it.
#pragma once

#include "host/deterministic_trig.h"

// m[r][c] is the element _rc of the usual notation with rows and columns counted from 0.
struct D3DXMATRIX {
  float m[4][4];
};
static_assert(sizeof(D3DXMATRIX) == 64);

inline D3DXMATRIX* D3DXMatrixIdentityInto(D3DXMATRIX* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = r == c ? 1.0f : 0.0f;
  return out;
}

// out = m1 * m2: applying out equals applying m1 first and then m2. out may be m1 or m2.
inline D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2) {
  D3DXMATRIX product;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // A fixed order of single-precision operations keeps the result the same on every build.
      float sum = m1->m[r][0] * m2->m[0][c];
      sum += m1->m[r][1] * m2->m[1][c];
      sum += m1->m[r][2] * m2->m[2][c];
      sum += m1->m[r][3] * m2->m[3][c];
      product.m[r][c] = sum;
    }
  }
  *out = product;
  return out;
}

inline D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  D3DXMatrixIdentityInto(out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
  return out;
}

inline D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentityInto(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

inline D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  const vesparo::SineCosine turn = vesparo::DeterministicSinCos(angle);
  const float c = static_cast<float>(turn.cosine);
  const float s = static_cast<float>(turn.sine);
  D3DXMatrixIdentityInto(out);
  out->m[1][1] = c;
  out->m[1][2] = s;
  out->m[2][1] = -s;
  out->m[2][2] = c;
  return out;
}

inline D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const vesparo::SineCosine turn = vesparo::DeterministicSinCos(angle);
  const float c = static_cast<float>(turn.cosine);
  const float s = static_cast<float>(turn.sine);
  D3DXMatrixIdentityInto(out);
  out->m[0][0] = c;
  out->m[0][2] = -s;
  out->m[2][0] = s;
  out->m[2][2] = c;
  return out;
}

inline D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  const vesparo::SineCosine turn = vesparo::DeterministicSinCos(angle);
  const float c = static_cast<float>(turn.cosine);
  const float s = static_cast<float>(turn.sine);
  D3DXMatrixIdentityInto(out);
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
  return out;
}
