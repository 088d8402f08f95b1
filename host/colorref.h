// A host COLORREF (0x00BBGGRR) as 0x00RRGGBB: the colour part of a vertex colour and of an A8R8G8B8
// pixel alike. Its top byte is dropped.
#pragma once

#include <cstdint>

#include "host/win32_types.h"

constexpr std::uint32_t ColorrefToRgb(COLORREF color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
