// The title surface's size as the renderer reports it, in surface pixels; a renderer that reports a
// zero side gets 960 x 540.
#pragma once

#include "host/host_interfaces.h"

struct TitleSurfaceSize {
  UINT width;
  UINT height;
};

inline TitleSurfaceSize AskTitleSurfaceSize(IEffectRenderer* renderer) {
  UINT width = 0, height = 0;
  renderer->GetTitleSize(&width, &height);
  if (width == 0 || height == 0) return {960, 540};
  return {width, height};
}
