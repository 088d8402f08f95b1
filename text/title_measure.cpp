/*
 * Walks the lines of a title with its font selected, adding glyph advances into each line's width
 * and line heights into a running y. The widest line and the largest y, both counted from the
 * surface origin with the margins included, are halved into the result.
 */
#include "text/title_measure.h"

#include <algorithm>

#include "host/safe_arithmetic.h"
#include "text/screen_font.h"

using vesparo::text::kSpace;
using vesparo::text::ScreenFont;

namespace {

// The advance of a character as the measurement adds it: 0 when the glyph query fails.
INT32 MeasuredAdvance(const ScreenFont& font, WCHAR character) {
  GLYPHMETRICS glyph{};
  if (font.GlyphMetrics(character, &glyph) == GDI_ERROR) return 0;
  return glyph.gmCellIncX;
}

}  // namespace

HRESULT MeasureTitle(const TitleTextSpec* spec, INT32* width, INT32* height) {
  if (spec == nullptr) return E_FAIL;
  const INT32 outlineExtra = spec->font.lfHeight > 32 ? 2 : 1;
  const ScreenFont font(spec->font);
  if (!font.Selected()) return E_FAIL;

  INT32 startX = spec->marginX;
  INT32 y = spec->marginY;
  if (spec->outline != 0) {
    startX = WrapAddInt32(startX, outlineExtra);
    y = WrapAddInt32(y, outlineExtra);
  }
  // Starting both maxima at 0 keeps a negative margin or a wrapped sum from giving a negative
  // size.
  INT32 maxWidth = 0;
  INT32 maxHeight = 0;
  for (UINT32 i = 0; i < spec->lineCount; ++i) {
    const WCHAR* line = TitleLine(spec, i);
    const int n = TitleLineLength(line);
    INT32 lineWidth = startX;
    INT32 lineHeight = 0;
    if (n == 0) {
      const TEXTMETRICW metrics = font.TextMetrics();
      MeasuredAdvance(font, kSpace);
      lineHeight = metrics.tmHeight;
    }
    for (int j = 0; j < n; ++j) {
      const TEXTMETRICW metrics = font.TextMetrics();
      const INT32 advance = MeasuredAdvance(font, line[j]);
      lineHeight = std::max<INT32>(lineHeight, metrics.tmHeight);
      lineWidth = WrapAddInt32(lineWidth, advance);
    }
    y = WrapAddInt32(y, lineHeight);
    maxWidth = std::max(maxWidth, lineWidth);
    maxHeight = std::max(maxHeight, y);
  }
  // Halving a 32-bit value truncates toward zero, as the product with 0.5 does.
  if (width != nullptr) *width = maxWidth / 2;
  if (height != nullptr) *height = maxHeight / 2;
  return S_OK;
}
