/*
 * Builds four-vertex quads in fresh vertex buffers and draws the title's own quad. The
 * pixel-rectangle builders convert through PixelRectToScene, while BuildTexturedQuad takes half
 * sizes around the origin. The textured ones meet in BuildTitleVertices, and all of them end in
 * BuildQuad, which passes the data to a VertexBufferHolder. A filled QuadBuffer carries a buffer
 * reference, so a caller has to pass it on to the renderer.
 */
#include "framework/quad_builders.h"

#include "framework/scene_coordinates.h"
#include "framework/vertex_buffer_holder.h"
#include "framework/vertex_color.h"

namespace {

// Taking the array by reference keeps its length, so sizeof(vertices) covers all four vertices
// rather than one pointer.
template <class Vertex>
QuadBuffer BuildQuad(DeviceCell* deviceCell, const Vertex (&vertices)[4], DWORD fvf) {
  VertexBufferHolder holder(deviceCell);
  if (!holder.CreateAndFill(vertices, sizeof(vertices), fvf, sizeof(Vertex))) return QuadBuffer{};
  // HandOver fills the result before the holder's destructor runs, and its flag makes that
  // destructor leave the buffer alone.
  return holder.HandOver();
}

// The right edge of a quad narrowed from the left: left + (right - left) × fraction.
float NarrowedRight(float left, float right, float widthFraction) {
  // With edges -0.5 and 0.5, a fraction of 0.25 puts the right edge at -0.25; 0 collapses the quad
  // to a line.
  return static_cast<float>(static_cast<double>(left) +
                            (static_cast<double>(right) - static_cast<double>(left)) * widthFraction);
}

float Sum(float a, float b) { return static_cast<float>(static_cast<double>(a) + static_cast<double>(b)); }

// Vertices go left to right, then top to bottom, so the strip's two triangles share the diagonal
// from top-right to bottom-left; another order could break the rectangle.
QuadBuffer BuildTitleVertices(DeviceCell* deviceCell, const SceneRect& corners, float z, int alpha, float uExtent,
                              float vExtent, float uOrigin, float vOrigin) {
  const std::uint32_t diffuse = TitleDiffuse(alpha);
  const float uEnd = Sum(uOrigin, uExtent);
  const float vEnd = Sum(vOrigin, vExtent);
  const TitleVertex vertices[4] = {
      {corners.left, corners.top, z, diffuse, uOrigin, vOrigin},
      {corners.right, corners.top, z, diffuse, uEnd, vOrigin},
      {corners.left, corners.bottom, z, diffuse, uOrigin, vEnd},
      {corners.right, corners.bottom, z, diffuse, uEnd, vEnd},
  };
  return BuildQuad(deviceCell, vertices, kTitleVertexFvf);
}

}  // namespace

QuadBuffer BuildTitleQuad(const OutputSize* outputSize, int alpha, DeviceCell* deviceCell, const RECT& rect,
                          float uExtent, float vExtent, float uOrigin, float vOrigin) {
  if (outputSize == nullptr) return QuadBuffer{};
  return BuildTitleVertices(deviceCell, PixelRectToScene(rect, *outputSize), kTitlePlaneZ, alpha, uExtent, vExtent,
                            uOrigin, vOrigin);
}

QuadBuffer BuildTitleQuadUV(const OutputSize* outputSize, int alpha, DeviceCell* deviceCell, const RECT& rect,
                            float widthFraction, float uExtent, float vExtent, float uOrigin, float vOrigin) {
  if (outputSize == nullptr) return QuadBuffer{};
  SceneRect corners = PixelRectToScene(rect, *outputSize);
  // Only the edge moves: at fraction 0.5 with uExtent 1 the whole texture span is squeezed into
  // half the width.
  corners.right = NarrowedRight(corners.left, corners.right, widthFraction);
  return BuildTitleVertices(deviceCell, corners, kTitlePlaneZ, alpha, uExtent, vExtent, uOrigin, vOrigin);
}

QuadBuffer BuildColorQuad(const OutputSize* outputSize, DeviceCell* deviceCell, const RECT& rect, std::uint32_t topLeft,
                          std::uint32_t topRight, std::uint32_t bottomLeft, std::uint32_t bottomRight,
                          float widthFraction) {
  if (outputSize == nullptr) return QuadBuffer{};
  SceneRect corners = PixelRectToScene(rect, *outputSize);
  corners.right = NarrowedRight(corners.left, corners.right, widthFraction);
  const ColorVertex vertices[4] = {
      {corners.left, corners.top, kTitlePlaneZ, topLeft},
      {corners.right, corners.top, kTitlePlaneZ, topRight},
      {corners.left, corners.bottom, kTitlePlaneZ, bottomLeft},
      {corners.right, corners.bottom, kTitlePlaneZ, bottomRight},
  };
  return BuildQuad(deviceCell, vertices, kColorVertexFvf);
}

QuadBuffer BuildTexturedQuad(DeviceCell* deviceCell, float halfWidth, float halfHeight, int alpha, float uExtent,
                             float vExtent, float uOrigin, float vOrigin) {
  // SceneRect's order is left, top, right, bottom, and y grows upward, so the top is +halfHeight.
  const SceneRect corners = {-halfWidth, halfHeight, halfWidth, -halfHeight};
  return BuildTitleVertices(deviceCell, corners, 0.0f, alpha, uExtent, vExtent, uOrigin, vOrigin);
}

HRESULT DrawTitleQuad(DeviceCell* deviceCell, IEffectRenderer* renderer, int alpha) {
  if (deviceCell == nullptr || renderer == nullptr) return E_POINTER;
  float uOrigin = 0.0f, vOrigin = 0.0f, uExtent = 0.0f, vExtent = 0.0f, halfWidth = 0.0f, halfHeight = 0.0f;
  // Origins come first here but last in BuildTexturedQuad; mixing them up would still compile, as
  // all are floats.
  renderer->GetTitleTexCoords(&uOrigin, &vOrigin, &uExtent, &vExtent, &halfWidth, &halfHeight);
  QuadBuffer quad = BuildTexturedQuad(deviceCell, halfWidth, halfHeight, alpha, uExtent, vExtent, uOrigin, vOrigin);
  return renderer->DrawQuadBuffer(&quad);
}
