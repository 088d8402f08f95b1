/*
 * Puts one font into the screen's device context and asks GDI about it. The constructor stops at
 * the first step that fails, and the destructor undoes just the steps that succeeded.
 */
#include "text/screen_font.h"

namespace vesparo::text {
namespace {

// GetGlyphOutlineW needs a transform; ones on the diagonal leave the glyph unscaled and upright.
MAT2 IdentityTransform() {
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  return identity;
}

}  // namespace

// Whether a font of any height can be selected is GDI's answer: no limit of our own comes first.
ScreenFont::ScreenFont(const LOGFONTW& font) {
  m_dc = GetDC(nullptr);
  if (m_dc == nullptr) return;
  m_font = CreateFontIndirectW(&font);
  if (m_font != nullptr) m_previous = SelectObject(m_dc, m_font);
}

ScreenFont::~ScreenFont() {
  // A GDI object must not be deleted while a context has it selected, so the old font goes back
  // first.
  if (m_previous != nullptr) SelectObject(m_dc, m_previous);
  if (m_font != nullptr) DeleteObject(m_font);
  if (m_dc != nullptr) ReleaseDC(nullptr, m_dc);
}

TEXTMETRICW ScreenFont::TextMetrics() const {
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(m_dc, &metrics)) metrics = TEXTMETRICW{};
  return metrics;
}

DWORD ScreenFont::GlyphMetrics(WCHAR character, GLYPHMETRICS* metrics) const {
  *metrics = GLYPHMETRICS{};
  const MAT2 identity = IdentityTransform();
  // A null buffer of size 0 asks for the byte count alone.
  const DWORD size =
      GetGlyphOutlineW(m_dc, static_cast<UINT>(character), GGO_GRAY4_BITMAP, metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) *metrics = GLYPHMETRICS{};
  return size;
}

DWORD ScreenFont::GlyphBitmap(WCHAR character, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer) const {
  const MAT2 identity = IdentityTransform();
  return GetGlyphOutlineW(m_dc, static_cast<UINT>(character), GGO_GRAY4_BITMAP, metrics, bufferSize, buffer, &identity);
}

}  // namespace vesparo::text
