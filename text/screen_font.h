// A font selected into the screen's device context for the length of one call: the context, the font
// and the selection are undone in reverse order when the holder goes, so no GDI object outlives the
// call. Also the two queries the text code makes, with their outputs cleared first so that a failed
// query never leaves undefined metrics behind.
#pragma once

#include "platform/win32_gdi.h"

namespace vesparo::text {

// The two spaces of a title: a space and an ideographic space.
constexpr WCHAR kSpace = 32;
constexpr WCHAR kIdeographicSpace = 0x3000;

class ScreenFont {
 public:
  explicit ScreenFont(const LOGFONTW& font);
  ~ScreenFont();
  ScreenFont(const ScreenFont&) = delete;
  ScreenFont& operator=(const ScreenFont&) = delete;

  // False when the font could not be selected; nothing else may be asked then.
  bool Selected() const { return m_previous != nullptr; }

  TEXTMETRICW TextMetrics() const;
  // A metrics-only glyph query: the bitmap's byte size, or GDI_ERROR.
  DWORD GlyphMetrics(WCHAR character, GLYPHMETRICS* metrics) const;
  // The glyph's bitmap into buffer of bufferSize bytes; the result is GDI's.
  DWORD GlyphBitmap(WCHAR character, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer) const;

 private:
  HDC m_dc = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
};

}  // namespace vesparo::text
