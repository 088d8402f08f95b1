// PNG files through the Windows Imaging Component, so that frames the Direct3D 9 host draws can
// be looked at beside the software renderer's.
#pragma once

#include <cstdint>
#include <string>

#include "host/win32_types.h"

namespace vesparo::refhost::d3d9 {

// Writes width × height straight RGBA8 pixels (rows top to bottom) as a 32-bit PNG at path,
// first under a temporary name beside it, renamed when complete. S_OK or the failing call's code.
HRESULT WritePngWithWic(const std::wstring& path, UINT width, UINT height, const std::uint8_t* rgba);

}  // namespace vesparo::refhost::d3d9
