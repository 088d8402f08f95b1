/*
 * Defines the GDI calls themselves and answers them from the single ScriptedGdi behind Gdi(). Each
 * call logs its name before anything can refuse it, so failed calls appear in the list too. There
 * is one context, one font and one stock font, recognised by address, and the object now selected
 * is kept beside them. A test resets the double first, then scripts glyphs and failures, and reads
 * the counts afterwards.
 */
#include "tests/doubles/scripted_gdi.h"

#include <algorithm>
#include <cstring>

namespace vesparo::test_doubles {
namespace {

ScriptedGdi* g_gdi = nullptr;

// Handles are addresses of these markers; the stock font is selected into a fresh context.
struct Marker {
  int kind;
};
Marker g_context{1};
Marker g_font{2};
Marker g_stockFont{3};

// Has a box of 1 x 1 but no levels, so a size query answers 0 while the advance of 10 still moves
// the text on.
ScriptedGlyph EmptyGlyph() {
  ScriptedGlyph glyph;
  glyph.metrics.gmBlackBoxX = 1;
  glyph.metrics.gmBlackBoxY = 1;
  glyph.metrics.gmCellIncX = 10;
  return glyph;
}

}  // namespace

ScriptedGlyph SolidGlyph(std::int16_t advance, UINT width, UINT height, LONG originX, LONG originY,
                         std::uint8_t level) {
  ScriptedGlyph glyph;
  glyph.metrics.gmBlackBoxX = width;
  glyph.metrics.gmBlackBoxY = height;
  glyph.metrics.gmptGlyphOrigin = {originX, originY};
  glyph.metrics.gmCellIncX = advance;
  // Glyph rows are padded to a multiple of 4 bytes: a width of 5 gives a stride of 8, and 8 stays
  // 8.
  const std::size_t stride = (width + 3) & ~3u;
  glyph.levels.assign(stride * height, 0);
  for (std::size_t row = 0; row < height; ++row)
    std::fill_n(glyph.levels.begin() + static_cast<std::ptrdiff_t>(row * stride), width, level);
  return glyph;
}

const ScriptedGlyph& ScriptedGdi::GlyphFor(UINT character) const {
  const auto found = glyphs.find(character);
  return found != glyphs.end() ? found->second : other;
}

// Creates the double on first use, so a GDI call made before any reset still works. The reference
// ends with the next reset.
ScriptedGdi& Gdi() {
  if (g_gdi == nullptr) ResetScriptedGdi();
  return *g_gdi;
}

void ResetScriptedGdi() {
  delete g_gdi;
  g_gdi = new ScriptedGdi;
  // A plain ScriptedGlyph has an advance of 0, so the fallback glyph is set here.
  g_gdi->other = EmptyGlyph();
}

}  // namespace vesparo::test_doubles

using vesparo::test_doubles::Gdi;

namespace {
HGDIOBJ g_selected = nullptr;
}

HDC GetDC(HWND window) {
  Gdi().calls.push_back("GetDC");
  // Only the screen's context, asked for with a null window, is handed out.
  if (window != nullptr) return nullptr;
  ++Gdi().liveContexts;
  // A fresh context starts with the stock font, which the first SelectObject returns for the
  // caller to put back later.
  g_selected = &vesparo::test_doubles::g_stockFont;
  return reinterpret_cast<HDC>(&vesparo::test_doubles::g_context);
}

int ReleaseDC(HWND, HDC dc) {
  Gdi().calls.push_back("ReleaseDC");
  if (dc != reinterpret_cast<HDC>(&vesparo::test_doubles::g_context)) return 0;
  --Gdi().liveContexts;
  return 1;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  Gdi().calls.push_back("CreateFontIndirectW");
  if (font == nullptr || Gdi().failCreation) return nullptr;
  Gdi().createdFonts.push_back(*font);
  ++Gdi().liveFonts;
  return reinterpret_cast<HFONT>(&vesparo::test_doubles::g_font);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Gdi().calls.push_back("SelectObject");
  if (dc != reinterpret_cast<HDC>(&vesparo::test_doubles::g_context) || object == nullptr) return nullptr;
  if (object == &vesparo::test_doubles::g_font && Gdi().refuseSelection) return nullptr;
  // Selecting the scripted font adds one and replacing it with another object takes one away, so a
  // caller that restores the previous object ends at 0.
  if (object == &vesparo::test_doubles::g_font) ++Gdi().selectedFonts;
  if (g_selected == &vesparo::test_doubles::g_font && object != &vesparo::test_doubles::g_font) --Gdi().selectedFonts;
  HGDIOBJ previous = g_selected;
  g_selected = object;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  Gdi().calls.push_back("DeleteObject");
  // Only the scripted font can be deleted; anything else answers 0 and leaves the count alone.
  if (object != &vesparo::test_doubles::g_font) return 0;
  --Gdi().liveFonts;
  return 1;
}

BOOL GetTextMetricsW(HDC, TEXTMETRICW* metrics) {
  Gdi().calls.push_back("GetTextMetricsW");
  *metrics = TEXTMETRICW{};
  metrics->tmHeight = Gdi().tmHeight;
  metrics->tmAscent = Gdi().tmAscent;
  metrics->tmDescent = Gdi().tmHeight - Gdi().tmAscent;
  return 1;
}

DWORD GetGlyphOutlineW(HDC, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transform) {
  Gdi().calls.push_back("GetGlyphOutlineW");
  // Each matrix entry is a whole part and a fraction, so the identity needs 1 with no fraction on
  // the diagonal and 0 elsewhere.
  const bool identity = transform != nullptr && transform->eM11.value == 1 && transform->eM22.value == 1 &&
                        transform->eM11.fract == 0 && transform->eM22.fract == 0 && transform->eM12.value == 0 &&
                        transform->eM12.fract == 0 && transform->eM21.value == 0 && transform->eM21.fract == 0;
  if (format != GGO_GRAY4_BITMAP || !identity || metrics == nullptr) return GDI_ERROR;
  (buffer == nullptr || bufferSize == 0 ? Gdi().metricsQueries : Gdi().bitmapQueries).push_back(character);
  const vesparo::test_doubles::ScriptedGlyph& glyph = Gdi().GlyphFor(character);
  // The query is logged before this check, so a failing glyph still shows up among the queried
  // characters.
  if (glyph.fails) return GDI_ERROR;
  *metrics = glyph.metrics;
  // A scripted size replaces the true one, which lets a test report a size that does not match the
  // levels.
  const DWORD size = glyph.reportedSize != 0xFFFFFFFFu ? glyph.reportedSize : static_cast<DWORD>(glyph.levels.size());
  if (buffer == nullptr || bufferSize == 0) return size;
  if (bufferSize < size) return GDI_ERROR;
  // Copies no more than the levels that exist. With a reported size of 64 and 24 levels, 24 bytes
  // are written, the rest of the buffer is untouched and 64 is returned.
  std::memcpy(buffer, glyph.levels.data(), std::min<std::size_t>(size, glyph.levels.size()));
  return size;
}
