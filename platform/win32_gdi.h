// The GDI calls that text measurement and the glyph rasteriser make. On Windows they are the
// system's own; on Linux they are supplied here with the same names, layouts and meaning, on top of
// FreeType and fontconfig.
//
// What the Linux calls answer, as GDI does:
// - GetDC(null) gives a device context for the screen with the stock font selected.
// - CreateFontIndirectW matches the face name through fontconfig (with substitution when the family
//   is missing), honouring lfWeight and lfItalic; lfHeight > 0 is the cell height (ascent + descent),
//   lfHeight < 0 the character (em) height, 0 a default size; lfWidth, when set, the average width.
// - SelectObject answers the previously selected object, or null when the font cannot be selected
//   (an unknown handle, a face that does not load, a height beyond kMaxFontPixelHeight).
// - GetGlyphOutlineW with GGO_GRAY4_BITMAP answers levels 0 to 16 in rows padded to 4 bytes; a size-0
//   query answers the byte size; an empty glyph (a space) answers a 1 x 1 black box and size 0.
//   Characters the font lacks come from a fallback font that fontconfig picks, else from the font's
//   missing-glyph shape. Rendered glyphs are cached per face and size.
// Every call is safe from several threads at once, and none lets an exception out: when memory
// cannot be obtained a call answers its failure value (null, 0 or GDI_ERROR) and changes nothing.
#pragma once

#include "host/win32_types.h"

#ifndef _WIN32

struct HDC__;
struct HFONT__;
struct HWND__;
using HDC = HDC__*;
using HFONT = HFONT__*;
using HWND = HWND__*;
using HGDIOBJ = void*;

struct POINT {
  LONG x;
  LONG y;
};

struct FIXED {
  WORD fract;
  std::int16_t value;
};

struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};

struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  std::int16_t gmCellIncX;
  std::int16_t gmCellIncY;
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_GRAY4_BITMAP = 5;
constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transform);

namespace vesparo::platform {

// The largest pixel height (cell or em) a font may have and still be selected.
constexpr LONG kMaxFontPixelHeight = 16384;

// Forgets every cached glyph (for measuring the cost of a cold cache).
void FlushGlyphCache();

}  // namespace vesparo::platform

#endif  // _WIN32

static_assert(sizeof(GLYPHMETRICS) == 20);
static_assert(sizeof(MAT2) == 16);
