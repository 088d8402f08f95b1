// The host's description of a title's text: a fixed 144-byte header followed by lineCount rows of
// 256 UTF-16 code units each. The record ends after the last row the host provides, so rows are
// reached through TitleLine and never through a fixed-size array member.
#pragma once

#include <cstddef>

#include "host/title_text_codes.h"
#include "host/win32_types.h"

constexpr int kTitleLineUnits = 256;
constexpr std::size_t kTitleLineBytes = kTitleLineUnits * sizeof(WCHAR);

struct TitleTextSpec {
  INT32 width;    // output pixels
  INT32 height;   // output pixels
  INT32 marginX;  // double-resolution pixels
  INT32 marginY;  // double-resolution pixels
  LOGFONTW font;  // lfHeight in double-resolution pixels
  COLORREF textColor;
  BYTE alignment;  // a text_alignment value; any other value is left-aligned
  BYTE reserved0[3];
  INT32 shadow;
  COLORREF shadowColor;
  INT32 outline;
  COLORREF outlineColor;
  BYTE reserved1[8];
  UINT32 lineCount;
  // lineCount rows of kTitleLineUnits code units follow.
};

static_assert(sizeof(TitleTextSpec) == 144);
static_assert(offsetof(TitleTextSpec, font) == 16 && offsetof(TitleTextSpec, textColor) == 108);
static_assert(offsetof(TitleTextSpec, alignment) == 112 && offsetof(TitleTextSpec, shadow) == 116);
static_assert(offsetof(TitleTextSpec, outline) == 124 && offsetof(TitleTextSpec, lineCount) == 140);

inline const WCHAR* TitleLine(const TitleTextSpec* spec, UINT32 index) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(spec);
  return reinterpret_cast<const WCHAR*>(bytes + sizeof(TitleTextSpec) + kTitleLineBytes * index);
}

// The line is the code units before the first zero; a row without one is 256 units long.
inline int TitleLineLength(const WCHAR* row) {
  int n = 0;
  while (n < kTitleLineUnits && row[n] != 0) ++n;
  return n;
}
