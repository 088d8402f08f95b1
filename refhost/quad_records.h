// The quad records both reference renderers draw: a strip of two triangles of title vertices
// (textured) or of colour vertices, anything else refused.
#pragma once

#include "host/quad_buffer.h"

namespace vesparo::refhost {

// S_OK with *textured set for a record of either kind, D3DERR_INVALIDCALL for any other shape.
inline HRESULT CheckQuadRecord(const QuadBuffer& quad, bool* textured) {
  *textured = quad.fvf == kTitleVertexFvf && quad.stride == sizeof(TitleVertex);
  const bool coloured = quad.fvf == kColorVertexFvf && quad.stride == sizeof(ColorVertex);
  if (quad.primitiveType != D3DPT_TRIANGLESTRIP || quad.primitiveCount != 2 || (!*textured && !coloured))
    return D3DERR_INVALIDCALL;
  return S_OK;
}

}  // namespace vesparo::refhost
