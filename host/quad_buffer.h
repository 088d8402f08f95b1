// The record in which a vertex buffer travels from the component to the renderer, and the two
// vertex layouts it carries. Both cross to the host, so their layouts are fixed.
#pragma once

#include <cstddef>

#include "host/d3d9_subset.h"

constexpr DWORD kTitleVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x142
constexpr DWORD kColorVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;                // 0x42

struct TitleVertex {
  float x;
  float y;
  float z;
  std::uint32_t diffuse;  // D3DCOLOR: alpha in bits 24 to 31, then red, green, blue
  float u;
  float v;
};

struct ColorVertex {
  float x;
  float y;
  float z;
  std::uint32_t diffuse;
};

// A built record holds the buffer's only reference; DrawQuadBuffer takes it over.
// A failed build is all zeros (valid 0, no buffer).
struct QuadBuffer {
  INT32 primitiveType;
  UINT32 fvf;
  UINT32 stride;
  UINT32 primitiveCount;
  IDirect3DVertexBuffer9* vertexBuffer;
  INT32 valid;
};

static_assert(kTitleVertexFvf == 0x142 && kColorVertexFvf == 0x42);
static_assert(sizeof(TitleVertex) == 24 && offsetof(TitleVertex, diffuse) == 12 && offsetof(TitleVertex, u) == 16);
static_assert(sizeof(ColorVertex) == 16 && offsetof(ColorVertex, diffuse) == 12);
static_assert(offsetof(QuadBuffer, vertexBuffer) == 16);
static_assert(sizeof(void*) == 8 ? (offsetof(QuadBuffer, valid) == 24 && sizeof(QuadBuffer) == 32)
                                 : (offsetof(QuadBuffer, valid) == 20 && sizeof(QuadBuffer) == 24));
