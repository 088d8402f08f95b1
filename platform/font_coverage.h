// Anti-aliased coverage of a glyph outline, computed as FreeType's smooth rasteriser computes it in
// the 32-bit build that GDI under Wine draws with: conic arcs are bisected into 2^k lines (k from the
// arc's deviation from its chord), lines are walked from cell to cell, and cells turn into 8-bit
// coverage by the non-zero (or even-odd) rule. The 64-bit FreeType of the same version flattens
// conic arcs otherwise, and its levels of curved glyphs differ by one here and there; doing the
// coverage here gives the same levels on both platforms.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>

namespace vesparo::platform {

// Fills rows x width bytes (row 0 at the top, rows pitch bytes apart, all zero before) with the
// 8-bit coverage c of outline, written as c × levels ÷ 256 (256: as it is; 17: GDI's 17 levels),
// whose coordinates are 26.6 pixels with (0, 0) at the bitmap's bottom-left corner. Returns false
// when the outline is malformed.
bool RenderCoverage(const FT_Outline& outline, int width, int rows, int pitch, std::uint8_t* pixels,
                    int levels = 256);

}  // namespace vesparo::platform
