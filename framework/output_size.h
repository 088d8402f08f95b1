// The effect's output frame size in pixels: the pair that the framework routines receive.
#pragma once

#include "host/win32_types.h"

struct OutputSize {
  INT32 width;
  INT32 height;
};
