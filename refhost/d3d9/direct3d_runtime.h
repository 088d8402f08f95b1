// What the Direct3D 9 reference host asks of the Direct3D 9 runtime, declared without Direct3D
// types. The host's side speaks to the component through the shared Direct3D 9 subset, whose
// interface names are those of the runtime's own headers, so the two never meet in one source:
// objects cross between them as IUnknown, and the runtime's side asks each one for its interface.
#pragma once

#include <cstdint>
#include <memory>

#include "host/win32_types.h"

namespace vesparo::refhost::d3d9 {

// A HAL device on the module's hidden window (made once, kept for the process), with an A8R8G8B8
// back buffer of width × height, no depth buffer, software vertex processing and the caller's
// floating-point state left alone. *device: the IDirect3DDevice9 with one reference.
HRESULT CreateWindowDevice(UINT width, UINT height, IUnknown** device);

// A texture on the surface's own device with the surface's top-left width × height pixels, colour
// premultiplied by alpha (the surface holds straight alpha), so that bilinear filtering weighs each
// texel by its own coverage. *texture: the IDirect3DTexture9 with one reference.
HRESULT CreatePremultipliedTexture(IUnknown* surface, UINT width, UINT height, IUnknown** texture);

// The device's render target as the reference renderer draws it: a background, then quads in
// the order they come, each drawn at once, then the pixels read back through system memory.
class FrameTarget {
 public:
  // Null when the device is not a Direct3D 9 device of a back buffer of width × height, or when
  // the surfaces for the background and the read-back cannot be made.
  static std::unique_ptr<FrameTarget> Create(IUnknown* device, UINT width, UINT height);
  virtual ~FrameTarget() = default;

  // What every frame starts from: width × height straight RGBA8 pixels, rows top to bottom.
  virtual HRESULT SetBackground(const std::uint8_t* rgba) = 0;
  // Ends a frame still open, lays the background down and begins a scene with the world matrix
  // reset to the identity.
  virtual HRESULT BeginFrame() = 0;
  // A row-major 4 × 4 world matrix for the row-vector convention, 16 floats.
  virtual HRESULT SetWorld(const float* matrix) = 0;
  // Draws one four-vertex triangle strip of the vertex buffer: textured quads (texture not null)
  // show the premultiplied texture modulated by the vertex colour, coloured quads their colours.
  virtual HRESULT DrawQuad(IUnknown* vertexBuffer, DWORD fvf, UINT stride, IUnknown* texture) = 0;
  // Ends the frame and reads it into rgba: width × height × 4 bytes, R G B A, straight alpha.
  virtual HRESULT ReadFrame(std::uint8_t* rgba) = 0;
};

}  // namespace vesparo::refhost::d3d9
