// The canonical text of trace values: the same bytes for the same values on every platform.
// A float is its 32-bit pattern in hex and its shortest round-trip decimal ("3f800000:1").
#pragma once

#include <cstdint>
#include <string>

#include "host/d3dx_matrix.h"

namespace vesparo::trace {

std::string FloatText(float value);
std::string Hex32(std::uint32_t value);  // "0x" and eight lower-case digits
std::string HresultText(std::int32_t hr);
// The sixteen elements row by row, separated by spaces.
std::string MatrixText(const D3DXMATRIX& matrix);

}  // namespace vesparo::trace
