// Quads for renderer tests and benchmarks, built as the component builds them: four vertices in a
// new vertex buffer of the given device, handed over in a QuadBuffer record.
#pragma once

#include <cstring>

#include "host/com_ptr.h"
#include "host/host_interfaces.h"

namespace vesparo::scene_quads {

// The title plane's z, where the frame is filled exactly.
constexpr float kTitlePlaneZ = -0.8660254f;

// Scene coordinates of a pixel position in a frame of width × height pixels.
inline float SceneX(double px, int width, int height) {
  const double aspect = static_cast<double>(width) / height;
  return static_cast<float>(aspect * (px / width) - aspect * 0.5);
}
inline float SceneY(double py, int height) { return static_cast<float>(0.5 - py / height); }

template <class Vertex>
QuadBuffer MakeQuad(IDirect3DDevice9* device, const Vertex (&vertices)[4], DWORD fvf) {
  QuadBuffer quad{};
  ComPtr<IDirect3DVertexBuffer9> buffer;
  if (FAILED(device->CreateVertexBuffer(sizeof vertices, 0, fvf, D3DPOOL_DEFAULT, buffer.Put(), nullptr))) return quad;
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, sizeof vertices, &data, 0))) return quad;
  std::memcpy(data, vertices, sizeof vertices);
  buffer->Unlock();
  quad = QuadBuffer{D3DPT_TRIANGLESTRIP, fvf, sizeof(Vertex), 2, buffer.Detach(), 1};
  return quad;
}

// A textured quad over the pixel rectangle [left, right) × [top, bottom) on the title plane,
// showing texture coordinates (u0, v0) to (u1, v1), tinted by diffuse.
inline QuadBuffer TitleQuadOverPixels(IDirect3DDevice9* device, int width, int height, double left, double top,
                                      double right, double bottom, std::uint32_t diffuse = 0xFFFFFFFFu, float u0 = 0.0f,
                                      float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
  const float x0 = SceneX(left, width, height), x1 = SceneX(right, width, height);
  const float y0 = SceneY(top, height), y1 = SceneY(bottom, height);
  const TitleVertex vertices[4] = {{x0, y0, kTitlePlaneZ, diffuse, u0, v0},
                                   {x1, y0, kTitlePlaneZ, diffuse, u1, v0},
                                   {x0, y1, kTitlePlaneZ, diffuse, u0, v1},
                                   {x1, y1, kTitlePlaneZ, diffuse, u1, v1}};
  return MakeQuad(device, vertices, kTitleVertexFvf);
}

// A coloured quad over a pixel rectangle with one colour per corner (top-left, top-right,
// bottom-left, bottom-right).
inline QuadBuffer ColorQuadOverPixels(IDirect3DDevice9* device, int width, int height, double left, double top,
                                      double right, double bottom, std::uint32_t topLeft, std::uint32_t topRight,
                                      std::uint32_t bottomLeft, std::uint32_t bottomRight) {
  const float x0 = SceneX(left, width, height), x1 = SceneX(right, width, height);
  const float y0 = SceneY(top, height), y1 = SceneY(bottom, height);
  const ColorVertex vertices[4] = {{x0, y0, kTitlePlaneZ, topLeft},
                                   {x1, y0, kTitlePlaneZ, topRight},
                                   {x0, y1, kTitlePlaneZ, bottomLeft},
                                   {x1, y1, kTitlePlaneZ, bottomRight}};
  return MakeQuad(device, vertices, kColorVertexFvf);
}

inline QuadBuffer ColorQuadOverPixels(IDirect3DDevice9* device, int width, int height, double left, double top,
                                      double right, double bottom, std::uint32_t colour) {
  return ColorQuadOverPixels(device, width, height, left, top, right, bottom, colour, colour, colour, colour);
}

// Writes A8R8G8B8 pixels into a surface through its lock: pixel(x, y) gives 0xAARRGGBB.
template <class PixelAt>
bool FillSurface(IDirect3DSurface9* surface, int width, int height, PixelAt pixel) {
  D3DLOCKED_RECT locked{};
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) return false;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<unsigned char*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = pixel(x, y);
      std::memcpy(row + x * 4, &argb, 4);  // little-endian: B G R A
    }
  }
  surface->UnlockRect();
  return true;
}

}  // namespace vesparo::scene_quads
