// The quad builders: one four-vertex triangle strip (top-left, top-right, bottom-left,
// bottom-right) in a new vertex buffer per call, returned as a QuadBuffer that hands the buffer's
// only reference to the renderer. They never fail loudly: a missing device, a failed
// CreateVertexBuffer or Lock gives an all-zero record and leaves no Direct3D object behind.
// Alpha values are clamped to 0..255 before they reach the colour's top byte.
#pragma once

#include "framework/device_cell.h"
#include "framework/output_size.h"
#include "host/host_interfaces.h"
#include "host/quad_buffer.h"

// Textured quad over the pixel rectangle on the title plane; texture coordinates run from
// (uOrigin, vOrigin) at the top-left to (uOrigin + uExtent, vOrigin + vExtent) at the bottom-right.
QuadBuffer BuildTitleQuad(const OutputSize* outputSize, int alpha, DeviceCell* deviceCell, const RECT& rect,
                          float uExtent, float vExtent, float uOrigin, float vOrigin);

// As BuildTitleQuad with the right edge at left + (right - left) × widthFraction; the texture
// coordinates are not scaled with it.
QuadBuffer BuildTitleQuadUV(const OutputSize* outputSize, int alpha, DeviceCell* deviceCell, const RECT& rect,
                            float widthFraction, float uExtent, float vExtent, float uOrigin, float vOrigin);

// Coloured quad over the pixel rectangle on the title plane, right edge at the width fraction,
// with the four colours in vertex order.
QuadBuffer BuildColorQuad(const OutputSize* outputSize, DeviceCell* deviceCell, const RECT& rect, std::uint32_t topLeft,
                          std::uint32_t topRight, std::uint32_t bottomLeft, std::uint32_t bottomRight,
                          float widthFraction);

// Textured quad centred on the scene origin at z = 0, to be placed with SetWorldTransform.
QuadBuffer BuildTexturedQuad(DeviceCell* deviceCell, float halfWidth, float halfHeight, int alpha, float uExtent,
                             float vExtent, float uOrigin, float vOrigin);

// The whole title texture as one centred quad, with the texture rectangle and half size that the
// renderer reports. E_POINTER for a null cell or renderer, else DrawQuadBuffer's result.
HRESULT DrawTitleQuad(DeviceCell* deviceCell, IEffectRenderer* renderer, int alpha);
